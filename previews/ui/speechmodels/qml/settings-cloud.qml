import Velto.SpeechModels

ModelsPreviewFrame { scenario: "cloud" }
