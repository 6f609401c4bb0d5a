import Velto.SpeechModels

ReadinessPreviewFrame { scenario: "ready" }
