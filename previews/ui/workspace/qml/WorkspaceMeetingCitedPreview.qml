import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "cited" }
