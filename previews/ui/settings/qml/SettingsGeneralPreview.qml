import Velto.Settings

SettingsPreviewFrame { category: "general"; attention: false }
