import QtQuick
import QtQuick.Layouts
import Velto.Kit

// The card both meeting pages stand on (a stored meeting's and a workspace meeting's): at most 920
// wide and centred, 12 from the top and 16 from the bottom, under its shadow; it holds the page's
// header, a divider and the page's content, which fills the rest. Each page gives its own header
// and content and names its card (`cardName`), so that its tests find it as before.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property alias cardName: card.objectName
    // Laid out in the card as given, with their own Layout margins.
    property Item header: null
    property Item content: null
    readonly property real cardWidth: Math.max(0, Math.min(920, root.width - 64))

    // The card's shadow: black at 4.5 %, 12 soft, 4 down.
    Rectangle {
        x: card.x
        y: card.y + 4
        width: card.width
        height: card.height
        radius: 16
        color: "#0b000000"
    }

    Rectangle {
        id: card
        x: Math.round((root.width - width) / 2)
        y: 12
        width: root.cardWidth
        height: Math.max(0, root.height - 28)
        radius: 16
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            children: [root.header, divider, root.content].filter(item => item !== null)
        }
    }

    Rectangle {
        id: divider
        objectName: "headerDivider"
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: root.palette.hairline
    }
}
