import Velto.Settings

AccountSettingsPreviewFrame { parked: false; deleteFailure: "This account still owns a team workspace. Transfer or delete the workspace first." }
