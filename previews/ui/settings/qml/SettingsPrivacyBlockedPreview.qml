import Velto.Settings

// A policy that turns cloud meetings, notes, questions and live assist off, without messages.
SettingsRowsPreviewFrame { category: "privacy"; width: 1180; height: 1560; policy: "blocked"; mode: "cloud" }
