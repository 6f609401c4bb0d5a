import Velto.Settings

// The account page of a signed-in account with no other account on the computer.
AccountSettingsPreviewFrame { parked: false; height: 760 }
