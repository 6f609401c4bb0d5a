import Velto.Notes

TemplatesPreviewFrame { previewId: "tpl_general"; height: 900 }
