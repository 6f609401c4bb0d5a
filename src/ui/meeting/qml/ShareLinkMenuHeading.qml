import QtQuick
import Velto.Kit

// The heading of the share-link menu: "mac.share.link.copy_heading", semibold 13 pt in ink.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property var dropdown: null
    property bool insideDropdown: true
    implicitWidth: heading.implicitWidth + 24
    implicitHeight: heading.implicitHeight + 16
    width: parent ? parent.width : implicitWidth

    VeltoText {
        id: heading
        objectName: "shareLinkHeading"
        x: 12
        y: 8
        text: VeltoStrings.text("mac.share.link.copy_heading")
        font: VeltoType.fixed(13, VeltoType.Semibold)
        color: root.palette.ink
    }
}
