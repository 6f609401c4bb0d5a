import Velto.Settings

SettingsPreviewFrame { category: "help"; attention: false }
