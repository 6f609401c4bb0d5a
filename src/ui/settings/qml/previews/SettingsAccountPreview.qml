import Velto.Settings

SettingsPreviewFrame { category: "account"; attention: false }
