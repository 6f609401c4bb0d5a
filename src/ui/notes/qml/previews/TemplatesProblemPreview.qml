import Velto.Notes

TemplatesPreviewFrame { setup: "problem"; height: 420 }
