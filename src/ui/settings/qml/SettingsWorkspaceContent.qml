import QtQuick
import Velto.Settings

// The workspace page: the workspace settings page (its cards carry the workspace's anchors).
Column {
    spacing: 28
    SettingsSlot { width: parent.width; module: "Velto/Workspace"; name: "WorkspaceSettingsPage" }
}
