import QtQuick
import Velto.Settings

// The account page: the account settings page (its cards carry the account's anchors).
Column {
    spacing: 28
    AccountSettingsPage { width: parent.width }
}
