import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "delete-waiting" }
