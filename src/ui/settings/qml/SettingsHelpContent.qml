import QtQuick
import Velto.Settings

// The help page: the about card with the version, then help and support with the support address.
Column {
    spacing: 28
    SettingsSlot {
        width: parent.width
        module: "Velto/Settings"
        name: "SettingsAboutCard"
        settingsAnchor: "about"
        properties: ({ version: SettingsEnvironment.versionText })
    }
    SettingsSlot {
        width: parent.width
        module: "Velto/Settings"
        name: "SettingsHelpSupportGroup"
        settingsAnchor: "export"
        properties: ({ supportEmail: SettingsEnvironment.supportEmail })
    }
}
