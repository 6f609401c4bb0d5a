import Velto.SpeechModels

ReadinessPreviewFrame { scenario: "whisper" }
