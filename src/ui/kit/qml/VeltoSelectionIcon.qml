import QtQuick
import Velto.Kit

// The round check of a selectable row: a filled check in accentInk when selected, an empty circle
// in the secondary ink otherwise, always in an 18 × 18 frame. Not read out: the row reports it.
Item {
    id: root
    property bool isSelected: false
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: 18
    implicitHeight: 18
    Accessible.ignored: true
    PhIcon {
        objectName: "selectionGlyph"
        anchors.centerIn: parent
        size: 17
        systemName: root.isSelected ? "checkmark.circle.fill" : "circle"
        color: root.isSelected ? root.palette.accentInk : root.palette.inkSecondary
    }
}
