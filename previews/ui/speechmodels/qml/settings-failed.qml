import Velto.SpeechModels

ModelsPreviewFrame { scenario: "failed" }
