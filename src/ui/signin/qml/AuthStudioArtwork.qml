import QtQuick
import Velto.Kit
import Velto.SignIn

// The artwork beside the sign-in card: the flowing ink, faded out at both sides, behind a small
// studio of a card and five feature icons that settle into place each time it is shown.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    // The colour the artwork lies on (the ink fades into it at both sides).
    property color backdrop: root.palette.backdrop
    readonly property color clearBackdrop: Qt.rgba(root.backdrop.r, root.backdrop.g, root.backdrop.b, 0)
    // Whether the icons make their entrance; without it (or under reduce motion) they are shown.
    property bool entrance: true
    readonly property bool reduceMotion: AccessibilitySettings.reduceMotion
    readonly property real side: Math.max(0, Math.min(root.width, root.height - 64, 465))
    readonly property real iconSize: Math.min(root.side * 0.26, 116)
    property bool arrived: false
    readonly property bool iconsShown: root.arrived || root.reduceMotion || !root.entrance
    readonly property alias ink: field
    Accessible.ignored: true

    AuthFlowingInk {
        id: field
        objectName: "authStudioInk"
        anchors.fill: parent
        palette: root.palette
        pattern: AuthFlowingInk.Circulating
        opacity: 0.62
    }
    // The ink fades out at both sides: the backdrop drawn over it from opaque at the edge to clear
    // at 14 % in (the same pixels as a mask of the ink, without a layer of it each frame).
    Repeater {
        model: 2
        delegate: Rectangle {
            required property int index
            objectName: index === 0 ? "authStudioFadeLeft" : "authStudioFadeRight"
            width: 0.14 * root.width
            height: root.height
            x: index === 0 ? 0 : root.width - width
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: index === 0 ? root.backdrop : root.clearBackdrop }
                GradientStop { position: 1; color: index === 0 ? root.clearBackdrop : root.backdrop }
            }
        }
    }

    Item {
        id: studio
        objectName: "authStudio"
        width: root.side
        height: root.side
        x: 0.5 * root.width - width / 2
        y: 0.53 * root.height - height / 2

        // Ink at 7 %, 12 soft, 5 down.
        VeltoShadow {
            objectName: "authStudioShadow"
            anchors.fill: note
            cornerRadius: 15
            blurRadius: 12
            offsetY: 5
            color: Qt.rgba(root.palette.ink.r, root.palette.ink.g, root.palette.ink.b, 0.07)
        }
        Rectangle {
            id: note
            objectName: "authStudioCard"
            anchors.centerIn: parent
            width: noteText.implicitWidth + 2 * 19
            height: noteText.implicitHeight + 2 * 17
            radius: 15
            color: root.palette.surface
        }
        Rectangle {
            anchors.fill: note
            radius: 15
            color: "transparent"
            border.width: 1
            border.color: root.palette.hairline
        }
        VeltoText {
            id: noteText
            anchors.centerIn: note
            palette: root.palette
            text: VeltoStrings.text("mac.auth.studio.stay_present")
            font: VeltoType.fixed(22, VeltoType.Bold)
            elide: Text.ElideNone
            Accessible.ignored: true
        }

        Repeater {
            model: [
                { name: "transcript", x: 0.50, y: 0.10, symbol: "file-text", tone: "auroraBlue" },
                { name: "notes", x: 0.87, y: 0.37, symbol: "note", tone: "violet" },
                { name: "ask", x: 0.73, y: 0.84, symbol: "sparkle", tone: "accentInk" },
                { name: "folders", x: 0.27, y: 0.84, symbol: "folder", tone: "teal" },
                { name: "voice", x: 0.13, y: 0.37, symbol: "microphone", tone: "coral" }
            ]
            delegate: AuthStudioIcon {
                required property var modelData
                required property int index
                objectName: "authStudioIcon_" + modelData.name
                palette: root.palette
                symbol: modelData.symbol
                tone: root.palette.color(modelData.tone)
                width: root.iconSize
                height: root.iconSize
                x: modelData.x * root.side - width / 2
                y: modelData.y * root.side - height / 2
                shown: root.iconsShown
                animated: !root.reduceMotion && root.entrance
                delay: 0.08 + 0.07 * index
            }
        }
    }

    // Once on screen the icons arrive after a short beat; a new artwork starts over.
    Timer {
        id: arrival
        interval: 30
        onTriggered: root.arrived = true
    }
    Component.onCompleted: {
        if (root.arrived) return
        if (root.reduceMotion) root.arrived = true
        else arrival.start()
    }
}
