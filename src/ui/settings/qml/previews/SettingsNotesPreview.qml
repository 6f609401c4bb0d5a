import Velto.Settings

SettingsPreviewFrame { category: "notes"; attention: false }
