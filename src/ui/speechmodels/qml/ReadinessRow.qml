import QtQuick
import Velto.Kit

// A row of the readiness card: an 18 icon in a 24 frame, the title over the caption detail, and
// a trailing view on the right; 18 in at the sides, 16 at top and bottom.
Item {
    id: root
    property string title
    property string detail
    property string systemImage
    property VeltoPalette palette: VeltoTheme.current
    default property alias trailing: trailingHolder.data

    width: parent ? parent.width : 480
    implicitHeight: Math.max(texts.height, trailingHolder.childrenRect.height, 24) + 32
    height: implicitHeight

    PhIcon {
        id: icon
        x: 18 + 3
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.systemImage
        size: 18
        color: root.palette.inkSecondary
        palette: root.palette
    }
    Column {
        id: texts
        x: 18 + 24 + 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - x - 18 - 12 - trailingHolder.childrenRect.width)
        spacing: 3
        VeltoText {
            width: parent.width
            text: root.title
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            palette: root.palette
        }
        VeltoText {
            width: parent.width
            text: root.detail
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
    Item {
        id: trailingHolder
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
