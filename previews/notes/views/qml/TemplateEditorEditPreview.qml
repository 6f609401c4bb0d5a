import Velto.Notes

TemplatesPreviewFrame { editId: "tpl_demo_shared"; height: 900 }
