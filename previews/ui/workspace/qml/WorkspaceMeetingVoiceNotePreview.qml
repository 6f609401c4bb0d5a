import Velto.Workspace

WorkspaceMeetingPreviewFrame { scenario: "voice-note" }
