import QtQuick
import Velto.Kit

// The running time of the capture beside the page's title: its status and the elapsed time in
// fixed medium type with tabular digits, on a rounded tile. Always at its own size.
Rectangle {
    id: root
    property string status
    property string elapsed
    property VeltoPalette palette: VeltoTheme.current

    objectName: "elapsedBadge"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 16
    width: implicitWidth
    height: implicitHeight
    radius: 10
    color: root.palette.surfaceSecondary
    Accessible.role: Accessible.StaticText
    Accessible.name: root.status + " " + root.elapsed

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        VeltoText {
            objectName: "elapsedBadgeStatus"
            text: root.status
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            Accessible.ignored: true
        }
        VeltoText {
            objectName: "elapsedBadgeTime"
            text: root.elapsed
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Medium, true)
            color: root.palette.ink
            Accessible.ignored: true
        }
    }
}
