import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "invite" }
