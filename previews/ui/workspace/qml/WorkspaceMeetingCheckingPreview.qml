import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "checking" }
