import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "personal" }
