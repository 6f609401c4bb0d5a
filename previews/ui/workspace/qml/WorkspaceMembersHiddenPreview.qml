import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "members-hidden" }
