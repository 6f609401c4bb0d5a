import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "busy" }
