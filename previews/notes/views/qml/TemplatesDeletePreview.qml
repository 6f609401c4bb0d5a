import Velto.Notes

TemplatesPreviewFrame { deleteId: "tpl_demo_private"; height: 900 }
