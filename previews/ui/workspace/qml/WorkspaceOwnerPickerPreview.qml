import Velto.Workspace

WorkspaceSettingsPreviewFrame { scenario: "picker" }
