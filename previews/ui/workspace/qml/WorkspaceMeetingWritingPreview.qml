import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "writing" }
