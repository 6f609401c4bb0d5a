import Velto.Settings

AccountSettingsPreviewFrame { parked: false; editing: true }
