import Velto.Settings

// Live assist with the screen included and screen capture not yet allowed: the notice and its button.
SettingsRowsPreviewFrame { category: "notes"; width: 1180; height: 760; screen: "notAsked" }
