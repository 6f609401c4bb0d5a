import QtQuick
import Velto.Kit

// Today's date, upper-cased, over the time-of-day greeting with the user's first name.
Column {
    id: root
    property string dateLine
    property string greeting
    property VeltoPalette palette: VeltoTheme.current
    spacing: 5
    objectName: "homeGreeting"

    VeltoText {
        objectName: "homeDateLine"
        text: root.dateLine
        font.family: VeltoType.fontName(VeltoType.Semibold)
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: root.palette.inkTertiary
        palette: root.palette
    }
    VeltoText {
        objectName: "homeGreetingText"
        text: root.greeting
        font: VeltoType.relative(28, VeltoType.Semibold, "title2")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
}
