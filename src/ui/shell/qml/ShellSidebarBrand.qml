import QtQuick
import Velto.Kit

// The sidebar's brand: the logo and, unless collapsed, the wordmark.
Item {
    id: root
    property bool collapsed: false
    property VeltoPalette palette: VeltoTheme.current

    implicitHeight: 20 + Math.max(logo.height, wordmark.implicitHeight) + 12

    Row {
        x: root.collapsed ? (root.width - width) / 2 : 20
        y: 20
        height: Math.max(logo.height, wordmark.implicitHeight)
        spacing: 10
        VeltoLogo {
            id: logo
            objectName: "brandLogo"
            anchors.verticalCenter: parent.verticalCenter
            size: 27
            palette: root.palette
        }
        VeltoText {
            id: wordmark
            objectName: "brandWordmark"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.collapsed
            text: VeltoStrings.text("Velto")
            palette: root.palette
            font: VeltoType.relative(23, VeltoType.Semibold, "headline")
            Accessible.ignored: true
        }
    }
}
