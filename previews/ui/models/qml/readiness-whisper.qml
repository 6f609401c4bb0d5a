import Velto.Models

ReadinessPreviewFrame { scenario: "whisper" }
