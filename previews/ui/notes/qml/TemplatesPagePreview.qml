import Velto.Notes

TemplatesPreviewFrame { }
