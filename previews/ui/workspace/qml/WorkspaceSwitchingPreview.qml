import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "switching" }
