import QtQuick
import Velto.Settings

// The account page: the account settings page (its cards carry the account's anchors).
Column {
    spacing: 28
    SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "AccountSettingsPage" }
}
