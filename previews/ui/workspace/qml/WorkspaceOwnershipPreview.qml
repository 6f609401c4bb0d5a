import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "ownership" }
