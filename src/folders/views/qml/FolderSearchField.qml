import QtQuick
import QtQuick.Controls
import Velto.Kit

// The folder views' search field: a magnifying glass and a plain one-line field on a surface card
// (radius 10, hairline, a faint shadow). It only edits its text; the page filters by it.
Item {
    id: root
    property string title
    property string text
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias field: field

    implicitWidth: 240
    implicitHeight: Math.max(field.implicitHeight, 16) + 18

    VeltoShadow {
        anchors.fill: parent
        cornerRadius: 10
        blurRadius: 3
        offsetY: 1
        color: Qt.rgba(0, 0, 0, 0.02)
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
    }
    Row {
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "magnifyingglass"
            size: 16
            color: root.palette.inkSecondary
        }
        TextField {
            id: field
            objectName: "folderSearchField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            padding: 0
            background: null
            text: root.text
            placeholderText: root.title
            placeholderTextColor: root.palette.inkTertiary
            color: root.palette.ink
            font: VeltoType.style("callout")
            selectByMouse: true
            Accessible.name: root.title
            onTextEdited: root.text = text
        }
    }
}
