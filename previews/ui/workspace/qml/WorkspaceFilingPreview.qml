import Velto.Workspace

WorkspaceFilingPreviewFrame { scenario: "list" }
