import Velto.Notes

TemplatesPreviewFrame { setup: "empty"; height: 420 }
