import QtQuick
import Velto.Kit

// The link that opens a naming form: the caption text in the accent ink, its own tooltip.
VeltoText {
    id: root
    signal activated()
    property VeltoPalette palette: VeltoTheme.current
    text: VeltoStrings.text("mac.transcript.speaker.name_this")
    color: root.palette.accentInk
    font: VeltoType.style("caption")
    activeFocusOnTab: true
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.onPressAction: root.activated()
    Keys.onReturnPressed: root.activated()
    Keys.onSpacePressed: root.activated()
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }
    VeltoIconTooltip { title: root.text }
}
