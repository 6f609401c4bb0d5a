import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "untitled" }
