import QtQuick
import Velto.Kit

// The kit's text: plain text always (a title, a name or a snippet that looks like markup is shown
// as typed, and never loads an image), in the family at 13 and the palette's ink.
Text {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    textFormat: Text.PlainText
    color: root.palette.ink
    font: VeltoType.fixed(13, VeltoType.Regular)
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
