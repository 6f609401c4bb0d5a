import QtQuick
import Velto.Kit

// An icon tile, a title and a message, centred, for a list with nothing to show. Title and
// message come localized from the caller and are shown as they are; the message wraps onto as
// many centred lines as it needs.
Item {
    id: root
    property string symbol
    property string title
    property string message
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 56

    Column {
        id: column
        x: 24
        y: 28
        width: Math.max(0, root.width - 48)
        spacing: 12

        Rectangle {
            objectName: "emptyStateTile"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            radius: 14
            color: root.palette.accentSoft
            Accessible.ignored: true
            PhIcon {
                anchors.centerIn: parent
                systemName: root.symbol
                size: 24
                color: root.palette.accentInk
            }
        }
        VeltoText {
            objectName: "emptyStateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            palette: root.palette
            font: VeltoType.style("headline")
        }
        VeltoText {
            objectName: "emptyStateMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.message
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.style("callout")
        }
    }
}
