import Velto.Workspace

WorkspaceFilingPreviewFrame { scenario: "follow" }
