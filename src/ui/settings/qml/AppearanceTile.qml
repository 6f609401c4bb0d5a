import QtQuick
import Velto.Kit

// One choice of the appearance row: its picture in a rounded frame, outlined in the selection
// colour while it is the current choice, over its title with a check mark when selected.
VeltoRowButton {
    id: root
    required property string option
    required property string title
    property bool selected: false

    objectName: "appearanceTile." + root.option
    highlightsOnHover: true
    isSelected: false
    horizontalPadding: 0
    text: root.title
    isChoice: true
    isChosen: root.selected

    Column {
        width: parent.width
        topPadding: 4
        bottomPadding: 4
        spacing: 10

        Item {
            id: picture
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(184, Math.max(0, parent.width - 8)) + 8
            height: 98 + 8
            AppearancePreview {
                objectName: "appearancePreview"
                x: 4
                y: 4
                width: picture.width - 8
                height: 98
                option: root.option
            }
            Rectangle {
                objectName: "appearanceTileOutline"
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 2
                border.color: root.selected ? root.palette.selection : "transparent"
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            VeltoText {
                objectName: "appearanceTileTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: VeltoType.fixed(13, root.selected ? VeltoType.Medium : VeltoType.Regular)
                color: root.selected ? root.palette.selection : root.palette.ink
                palette: root.palette
                Accessible.ignored: true
            }
            PhIcon {
                objectName: "appearanceTileCheck"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.selected
                systemName: "checkmark.circle.fill"
                size: 14
                color: root.palette.selection
                palette: root.palette
            }
        }
    }
}
