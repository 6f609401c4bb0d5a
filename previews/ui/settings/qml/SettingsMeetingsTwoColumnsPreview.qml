import Velto.Settings

// The meetings page where two columns of call services fit.
SettingsRowsPreviewFrame { category: "meetings"; width: 1000; height: 900 }
