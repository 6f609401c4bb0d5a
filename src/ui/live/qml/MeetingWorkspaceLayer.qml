import QtQuick
import Velto.Kit
import Velto.Live

// Over the whole main window, topmost: while a voice note is captured and the workspace is
// presented, a dimmed backdrop that swallows every click and the voice note card centred on
// it. At all other times nothing, and every click passes through.
Item {
    id: root
    property var workspace: LiveMeetingEnvironment.workspace   // MeetingWorkspaceModel
    // The card's model (previews and view tests give a stand-in); one over the workspace otherwise.
    property var modal: null
    property var passageRows: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool shows: !!root.workspace && root.workspace.recorder.isVoiceNote && root.workspace.isPresented
    readonly property bool still: AccessibilitySettings.reduceMotion
    // Spring of response 0.34 s and damping 0.92, in SpringAnimation's units (one step per 16 ms).
    readonly property real springStiffness: Math.pow(2 * Math.PI / 0.34, 2) * 0.016
    readonly property real springDamping: 2 * 0.92 * (2 * Math.PI / 0.34) * 0.016
    readonly property alias backdrop: backdrop
    readonly property alias card: card

    objectName: "meetingWorkspaceLayer"
    anchors.fill: parent

    // The focus goes back to where it was when the card came (the page behind) as soon as the
    // card goes, not once it has faded; a control that went by then leaves it to the page.
    property Item focusBefore: null
    onShowsChanged: {
        if (root.shows) {
            const focus = root.Window.activeFocusItem
            root.focusBefore = focus && !(card.item && root.isInside(card.item, focus)) ? focus : null
            return
        }
        const back = root.focusBefore
        root.focusBefore = null
        if (back && back.visible && back.enabled) back.forceActiveFocus()
        else if (card.item) card.focus = false
    }
    function isInside(container, item) {
        for (let each = item; each; each = each.parent)
            if (each === container) return true
        return false
    }

    Rectangle {
        id: backdrop
        objectName: "voiceNoteBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: root.shows ? 0.18 : 0
        visible: opacity > 0
        Accessible.ignored: true
        Behavior on opacity {
            enabled: !root.still
            SpringAnimation { spring: root.springStiffness; damping: root.springDamping; epsilon: 0.005 }
        }
        // Takes every click, wheel and hover so nothing behind can be used, and does nothing.
        MouseArea {
            objectName: "voiceNoteBackdropArea"
            anchors.fill: parent
            enabled: root.shows
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    // The card's shadow: black at 14 %, 17.4 soft (a Gaussian of deviation 8.7), 12 down.
    VeltoShadow {
        objectName: "voiceNoteShadow"
        anchors.fill: card
        visible: card.visible
        opacity: card.opacity
        cornerRadius: 22
        blurRadius: 17.4
        offsetY: 12
        color: Qt.rgba(0, 0, 0, 0.14)
    }

    Loader {
        id: card
        objectName: "voiceNoteCardLoader"
        active: root.shows || card.opacity > 0
        anchors.centerIn: parent
        width: Math.max(0, Math.min(560, root.width - 56))
        height: Math.max(0, Math.min(520, root.height - 56))
        opacity: root.shows ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !root.still
            SpringAnimation { spring: root.springStiffness; damping: root.springDamping; epsilon: 0.005 }
        }
        sourceComponent: VoiceNoteModal {
            workspace: root.workspace
            modal: root.modal
            passageRows: root.passageRows
            shown: root.shows
            palette: root.palette
        }
    }
}
