import Velto.Models

ModelsPreviewFrame { scenario: "cloud" }
