import Velto.Models

ReadinessPreviewFrame { scenario: "ready" }
