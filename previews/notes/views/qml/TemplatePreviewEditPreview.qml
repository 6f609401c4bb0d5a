import Velto.Notes

TemplatesPreviewFrame { previewId: "tpl_demo_shared"; height: 900 }
