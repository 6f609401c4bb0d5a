import Velto.Settings

SettingsPreviewFrame { category: "privacy"; attention: false }
