import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "deleted" }
