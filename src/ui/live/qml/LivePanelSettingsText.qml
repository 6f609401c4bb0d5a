import QtQuick
import Velto.Kit

// A settings row's title (medium) over its detail (13 pt, secondary ink, wrapping).
Column {
    id: root
    property string title
    property string detail
    property VeltoPalette palette: VeltoTheme.current
    spacing: 5

    VeltoText {
        width: parent.width
        text: root.title
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("body", VeltoType.Medium)
        color: root.palette.ink
    }
    VeltoText {
        width: parent.width
        text: root.detail
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
    }
}
