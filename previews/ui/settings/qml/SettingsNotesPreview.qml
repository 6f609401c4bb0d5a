import Velto.Settings

// The notes page over the meeting rows' fixture, whose assist settings the notes row takes too.
SettingsRowsPreviewFrame { category: "notes" }
