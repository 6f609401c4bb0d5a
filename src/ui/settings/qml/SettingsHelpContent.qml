import QtQuick
import Velto.Settings

// The help page: the about card with the version, then help and support with the support address.
Column {
    spacing: 28
    SettingsAboutCard {
        readonly property string settingsAnchor: "about"
        width: parent.width
        version: SettingsEnvironment.versionText
    }
    SettingsHelpSupportGroup {
        width: parent.width
        supportEmail: SettingsEnvironment.supportEmail
    }
}
