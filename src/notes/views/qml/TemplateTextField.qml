import QtQuick
import QtQuick.Controls
import Velto.Kit

// A single-line field of the template editor with a rounded border, in the palette's colours.
TextField {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    font: VeltoType.fixed(13, VeltoType.Regular)
    color: root.palette.ink
    placeholderTextColor: root.palette.inkTertiary
    selectionColor: root.palette.accentSoft
    selectedTextColor: root.palette.ink
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    background: Rectangle {
        implicitHeight: 30
        radius: 6
        color: root.palette.surface
        border.width: 1
        border.color: root.activeFocus ? root.palette.accent : root.palette.hairlineStrong
    }
}
