import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "rename" }
