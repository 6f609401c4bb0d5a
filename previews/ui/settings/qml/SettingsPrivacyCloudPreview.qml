import Velto.Settings

// Meetings with Velto, transcribed in the cloud, a calendar connected, and the workspace's
// notice about meeting times.
SettingsRowsPreviewFrame { category: "privacy"; width: 1180; height: 1560; policy: "open"; mode: "cloud"; usesCloud: true }
