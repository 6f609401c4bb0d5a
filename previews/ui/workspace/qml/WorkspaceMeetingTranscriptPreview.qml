import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "transcript" }
