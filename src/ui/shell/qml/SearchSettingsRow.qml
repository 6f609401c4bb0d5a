import QtQuick
import Velto.Kit

// One matched setting in the search: its category's icon, its title over the category's title,
// and a chevron. `row` is one of SearchController.settingsRows.
VeltoRowButton {
    id: root
    required property var row

    objectName: "settingsRow"
    text: root.row.accessibleName
    implicitHeight: card.height

    Rectangle {
        id: card
        width: root.width
        height: Math.max(34, texts.implicitHeight) + 24
        radius: 12
        color: root.palette.fieldSurface
        border.width: 1
        border.color: root.palette.hairline

        Rectangle {
            id: iconCircle
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 17
            color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.12)
            PhIcon {
                anchors.centerIn: parent
                systemName: root.row.icon
                size: 18
                color: root.palette.accentInk
            }
        }
        Column {
            id: texts
            anchors.left: iconCircle.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VeltoText {
                objectName: "settingsRowTitle"
                width: parent.width
                text: root.row.title
                palette: root.palette
                font: VeltoType.relative(15, VeltoType.Semibold, "headline")
            }
            VeltoText {
                width: parent.width
                text: root.row.categoryTitle
                palette: root.palette
                color: root.palette.inkSecondary
                font: VeltoType.style("caption")
            }
        }
        PhIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            systemName: "chevron.right"
            size: 14
            color: root.palette.inkTertiary
        }
    }
}
