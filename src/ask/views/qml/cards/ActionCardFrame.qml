import QtQuick
import Velto.Kit

// The frame every action card draws its content in: a leading-aligned stack, 8 apart, inset 10,
// on the page background in a rounded rectangle of radius 10 outlined by a 1-pt soft hairline.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    default property alias content: stack.data
    implicitWidth: 420
    implicitHeight: stack.implicitHeight + 20
    radius: 10
    color: root.palette.background
    border.width: 1
    border.color: root.palette.hairlineSoft

    Column {
        id: stack
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8
    }
}
