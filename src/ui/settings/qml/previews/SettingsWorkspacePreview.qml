import Velto.Settings

SettingsPreviewFrame { category: "workspace"; attention: false }
