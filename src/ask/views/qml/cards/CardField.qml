import QtQuick
import QtQuick.Controls
import Velto.Kit

// A card's single-line field with its placeholder.
TextField {
    id: root
    property VeltoPalette veltoPalette: VeltoTheme.current
    signal edited(string text)
    selectByMouse: true
    color: root.veltoPalette.ink
    placeholderTextColor: root.veltoPalette.inkTertiary
    font: VeltoType.style("body")
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    background: Rectangle {
        radius: 6
        color: root.veltoPalette.fieldSurface
        border.width: 1
        border.color: root.activeFocus ? root.veltoPalette.accentInk : root.veltoPalette.hairline
    }
    Accessible.name: root.placeholderText
    onTextEdited: root.edited(root.text)
}
