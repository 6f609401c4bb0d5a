import QtQuick
import Velto.Kit

// A title with an icon of 18 (menu rows): the title is read out, the icon is not. The title is in
// the kit's 13 unless the caller gives a font.
Row {
    id: root
    property string title
    property string systemImage
    property VeltoPalette palette: VeltoTheme.current
    property color color: root.palette.ink
    property font font: VeltoType.fixed(13, VeltoType.Regular)
    spacing: 8

    Accessible.role: Accessible.StaticText
    Accessible.name: root.title

    PhIcon {
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.systemImage
        size: 18
        color: root.color
    }
    VeltoText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font: root.font
        palette: root.palette
        color: root.color
    }
}
