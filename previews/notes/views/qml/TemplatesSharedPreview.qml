import Velto.Notes

TemplatesPreviewFrame { scope: "shared"; height: 640 }
