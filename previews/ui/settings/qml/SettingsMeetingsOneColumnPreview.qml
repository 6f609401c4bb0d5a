import Velto.Settings

// The meetings page in a narrow window: the call services in one column.
SettingsRowsPreviewFrame { category: "meetings"; width: 760; height: 1100 }
