import QtQuick
import Velto.Kit
import Velto.SignIn

// The frame of every sign-in screen: the backdrop, in a wide window the artwork beside the card,
// and the card that scrolls the screen's own content (a column 24 apart, at most 400 wide).
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    // What the screen's texts and controls take as their default colour and tint.
    readonly property color textColor: root.palette.ink
    readonly property color tint: root.palette.accentInk
    // Whether the artwork's icons make their entrance (screenshots show them settled).
    property bool artworkEntrance: true
    default property alias content: card.content
    readonly property AuthLayout layout: frame

    AuthLayout {
        id: frame
        availableWidth: root.width
        availableHeight: root.height
    }

    Rectangle {
        objectName: "authBackdrop"
        anchors.fill: parent
        color: root.palette.backdrop
    }

    Item {
        id: row
        objectName: "authRow"
        readonly property real rowWidth: Math.max(0, Math.min(root.width, frame.rowMaxWidth) - 2 * frame.padding)
        width: rowWidth
        height: Math.max(0, root.height - 2 * frame.padding)
        anchors.centerIn: parent

        Loader {
            id: artwork
            objectName: "authArtwork"
            active: frame.showsArtwork
            visible: active
            x: 0
            width: Math.max(0, row.width - card.width - frame.spacing)
            height: row.height
            sourceComponent: AuthStudioArtwork {
                palette: root.palette
                entrance: root.artworkEntrance
            }
        }

        AuthCard {
            id: card
            objectName: "authCard"
            palette: root.palette
            width: frame.cardWidth
            height: frame.cardHeight
            innerPadding: frame.innerPadding
            x: frame.showsArtwork ? row.width - width : (row.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
