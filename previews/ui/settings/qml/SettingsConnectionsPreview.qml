import Velto.Settings

SettingsPreviewFrame { category: "connections"; attention: false }
