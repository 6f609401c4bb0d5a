import Velto.Settings

// Meetings on this computer under a policy that leaves the choice open; no calendar connected.
SettingsRowsPreviewFrame { category: "privacy"; width: 1180; height: 1560; policy: "open"; mode: "local"; calendar: "none" }
