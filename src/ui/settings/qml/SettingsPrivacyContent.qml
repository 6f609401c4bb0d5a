import QtQuick
import Velto.Settings

// The privacy page: the permissions with their readiness badge, where meetings are kept, and what
// leaves this computer.
Column {
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "permissions"
        headerAccessory: SettingsSlot { width: 120; module: "Velto/Permissions"; name: "SettingsPermissionsReadinessBadge" }
        SettingsSlot { width: parent.width; module: "Velto/Permissions"; name: "SettingsPermissionsRows" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "meeting-storage"
        MeetingModeSettingsRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "what-leaves"
        WhatLeavesThisMacView { width: parent.width }
    }
}
