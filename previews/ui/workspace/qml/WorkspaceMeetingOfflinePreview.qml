import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "offline" }
