import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "confirm" }
