import Velto.Notes

TemplatesPreviewFrame { opensNew: true; height: 900 }
