import Velto.Workspace

WorkspaceFilingPreviewFrame { scenario: "followed" }
