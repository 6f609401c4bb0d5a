import Velto.Settings

AccountSettingsPreviewFrame { parked: true }
