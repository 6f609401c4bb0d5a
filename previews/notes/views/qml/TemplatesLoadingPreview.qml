import Velto.Notes

TemplatesPreviewFrame { setup: "loading"; height: 360 }
