import QtQuick
import Velto.Settings
import Velto.Workspace

// The workspace page: the workspace settings page (its cards carry the workspace's anchors).
Column {
    spacing: 28
    WorkspaceSettingsPage {
        width: parent.width
        highlighted: SettingsEnvironment.highlighted
        webBaseUrl: SettingsRowsEnvironment.webBaseUrl
    }
}
