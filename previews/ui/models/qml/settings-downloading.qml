import Velto.Models

ModelsPreviewFrame { scenario: "downloading" }
