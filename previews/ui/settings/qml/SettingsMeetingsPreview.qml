import Velto.Settings

SettingsPreviewFrame { category: "meetings"; attention: true }
