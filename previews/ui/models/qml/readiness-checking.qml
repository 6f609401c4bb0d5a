import Velto.Models

ReadinessPreviewFrame { scenario: "checking" }
