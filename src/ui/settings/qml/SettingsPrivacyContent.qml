import QtQuick
import Velto.Permissions
import Velto.Settings

// The privacy page: the permissions with their readiness badge, where meetings are kept, and what
// leaves this computer.
Column {
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "permissions"
        headerAccessory: SettingsPermissionsReadinessBadge { width: 120 }
        SettingsPermissionsRows { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "meeting-storage"
        MeetingModeSettingsRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "what-leaves"
        WhatLeavesThisComputerView { width: parent.width }
    }
}
