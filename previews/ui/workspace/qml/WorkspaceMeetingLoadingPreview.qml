import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "loading" }
