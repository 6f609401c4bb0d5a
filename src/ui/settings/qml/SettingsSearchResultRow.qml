import QtQuick
import Velto.Kit

// One settings search result: the category's icon in a 20-wide frame, the anchor's title over its
// category's title, padded 10 × 7 on the row style.
VeltoRowButton {
    id: root
    property string title
    property string categoryTitle
    property string icon

    highlightsOnHover: true
    Item {
        width: root.width
        implicitHeight: label.height + 14
        height: implicitHeight
        Row {
            id: label
            x: 10
            y: 7
            width: parent.width - 20
            spacing: 10
            Item {
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                PhIcon {
                    anchors.centerIn: parent
                    systemName: root.icon
                    size: 16
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            Column {
                width: parent.width - 30
                spacing: 2
                VeltoText {
                    width: parent.width
                    text: root.title
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    palette: root.palette
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                VeltoText {
                    width: parent.width
                    text: root.categoryTitle
                    font: VeltoType.fixed(11, VeltoType.Regular)
                    color: root.palette.inkSecondary
                    palette: root.palette
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
        }
    }
}
