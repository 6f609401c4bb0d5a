import Velto.SpeechModels

ModelsPreviewFrame { scenario: "downloading" }
