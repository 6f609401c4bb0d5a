import Velto.Notes

// The store's problem over the list it keeps: a duplicate the service failed.
TemplatesPreviewFrame { scope: "mine"; duplicateId: "tpl_demo_private"; height: 420 }
