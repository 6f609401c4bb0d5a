import Velto.Settings

// A settings link opened at the privacy page's permissions card, which stays lit.
SettingsPreviewFrame { category: "general"; focusAnchor: "permissions"; attention: true }
