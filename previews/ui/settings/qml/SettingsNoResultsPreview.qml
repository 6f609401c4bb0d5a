import Velto.Settings

SettingsPreviewFrame { category: "general"; query: "  budget  " }
