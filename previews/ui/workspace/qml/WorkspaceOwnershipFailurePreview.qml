import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "failure" }
