import Velto.Models

ModelsPreviewFrame { scenario: "failed" }
