import QtQuick
import Velto.Kit

// Marks a stored meeting as held in person: a small capsule with a person symbol and its text.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.palette.accentSoft
        border.width: 1
        border.color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.18)
    }
    Row {
        id: row
        x: 8; y: 3
        spacing: 5
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "person.crop.circle"
            size: 12
            color: root.palette.selection
        }
        VeltoText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.home.detail.in_person")
            font: VeltoType.fixed(11, VeltoType.Semibold)
            color: root.palette.selection
            elide: Text.ElideNone
            Accessible.ignored: true
        }
    }
}
