import QtQuick
import Velto.Kit
import Velto.Permissions

// The guide panel's content, drawn in place of its own window.
Rectangle {
    id: root
    color: VeltoTheme.current.backdrop
    AccessibilityGuidePanelContent {
        anchors.centerIn: parent
        width: 420
        appName: "Velto"
    }
}
