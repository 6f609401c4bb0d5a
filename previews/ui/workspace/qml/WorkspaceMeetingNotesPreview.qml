import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "notes" }
