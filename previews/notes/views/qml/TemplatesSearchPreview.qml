import Velto.Notes

TemplatesPreviewFrame { query: "resume"; height: 520 }
