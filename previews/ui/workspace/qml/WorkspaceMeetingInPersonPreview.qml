import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "in-person" }
