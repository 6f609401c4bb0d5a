import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "team" }
