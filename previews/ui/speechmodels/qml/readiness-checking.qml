import Velto.SpeechModels

ReadinessPreviewFrame { scenario: "checking" }
