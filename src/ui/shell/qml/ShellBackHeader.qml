import QtQuick
import Velto.Kit

// The back header above a pushed page: a column at most `contentWidth` wide, centred, with the
// back button at its leading edge, 24 in and 28 down.
Item {
    id: root
    property string destination
    property real contentWidth: 900
    property bool escapeEnabled: true
    property VeltoPalette colors: VeltoTheme.current
    signal triggered()

    objectName: "shellBackHeader"
    implicitHeight: 28 + button.implicitHeight

    Item {
        id: column
        objectName: "shellBackColumn"
        width: Math.min(root.width, root.contentWidth)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter
        ShellBackButton {
            id: button
            x: 24
            y: 28
            destination: root.destination
            escapeEnabled: root.escapeEnabled
            colors: root.colors
            onTriggered: root.triggered()
        }
    }
}
