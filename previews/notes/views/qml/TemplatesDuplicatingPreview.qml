import Velto.Notes

TemplatesPreviewFrame { holdsChanges: true; duplicateId: "tpl_sales" }
