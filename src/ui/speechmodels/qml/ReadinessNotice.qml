import QtQuick
import Velto.Kit

// A notice under the readiness card: an 18 icon beside a text that wraps.
Row {
    id: root
    property string text
    property string systemImage
    property font font: VeltoType.fixed(13, VeltoType.Regular)
    property VeltoPalette palette: VeltoTheme.current
    property color color: root.palette.ink
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    PhIcon {
        systemName: root.systemImage
        size: 18
        color: root.color
        palette: root.palette
    }
    VeltoText {
        width: root.width - 26
        text: root.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: root.font
        color: root.color
        palette: root.palette
        Accessible.ignored: true
    }
}
