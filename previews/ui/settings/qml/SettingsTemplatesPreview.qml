import Velto.Settings

SettingsPreviewFrame { category: "templates"; attention: false }
