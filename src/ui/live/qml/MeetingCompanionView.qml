import QtQuick
import Velto.Kit

// The live panel's root view: the 376 × 50 capsule in the panel window's transparent room, the
// card of the open surface below it (panel at a top corner) or above it (bottom corner), the
// status stack (screenshot toast, listening-off pill) beyond it, hand cursors and the drag that
// moves the panel. The capsule's controls, the surfaces' cards, the pill and the toast fill the
// slots below. Only the drawn parts take input (`inputRects`); the rest lets clicks through.
Item {
    id: root
    objectName: "meetingCompanionView"

    // Models: the layout (activeSurface, compactTooltipBelow) and the recorder (state, isPaused,
    // isVoiceNote); plain objects with those properties do in tests.
    required property QtObject layout
    required property QtObject recorder
    property bool reduceMotion: AccessibilitySettings.reduceMotion
    property VeltoPalette palette: VeltoTheme.current

    // Slots: the capsule's controls (laid out in a row), a surface's card (given `surface` and
    // `focused`), the listening-off pill and the screenshot toast.
    property Component capsuleControls: null
    property Component surfaceCard: defaultCard
    property Component listeningOffPill: defaultPill
    property Component screenshotToast: null
    // The screenshot toast's outcome: -1 none, 0 saved, 1 failed.
    property int screenshotFeedback: -1

    // Every change of a drag on the capsule, and its end.
    signal capsuleDragChanged()
    signal capsuleDragEnded()
    // The note editor should take the keyboard.
    signal noteFocusRequested()

    // Surfaces, in LivePanelLayout.Surface order.
    readonly property int surfaceAsk: 0
    readonly property int surfaceTranscript: 1
    readonly property int surfaceNote: 2

    readonly property int activeSurface: layout ? layout.activeSurface : -1
    readonly property bool expanded: activeSurface >= 0
    readonly property bool below: layout ? layout.compactTooltipBelow : true
    readonly property bool paused: recorder ? recorder.isPaused : false
    // A meeting (not a voice note) preparing, recording or finishing.
    readonly property bool hasLiveMeeting: {
        if (!recorder || recorder.isVoiceNote) return false
        const state = recorder.state
        return state === 0 || state === 3 || state === 4
    }
    // Lifts the capsule's tooltips above the pill that sits above a paused, collapsed capsule.
    readonly property real tooltipYOffset: paused && !below && !expanded ? -62 : 0
    // The surface that holds the keyboard focus, -1 for none.
    property int focusedSurface: -1
    property bool hoveringDragArea: false
    property bool draggingCapsule: false

    readonly property int capsuleWidth: 376
    readonly property int capsuleHeight: 50
    readonly property real capsuleTop: below ? 18 : height - 18 - capsuleHeight
    readonly property real capsuleBottom: capsuleTop + capsuleHeight

    // The drawn parts, in the view's coordinates.
    readonly property var inputRects: {
        const rects = [Qt.rect(capsule.x, capsule.y, capsule.width, capsule.height)]
        if (card.visible) rects.push(Qt.rect(card.x, card.y, card.width, card.height))
        if (pill.visible) rects.push(Qt.rect(pill.x, pill.y, pill.width, pill.height))
        if (toast.visible) rects.push(Qt.rect(toast.x, toast.y, toast.width, toast.height))
        return rects
    }

    // Opens the surface, or closes it when it is the one open.
    function toggleSurface(surface) {
        layout.activeSurface = activeSurface === surface ? -1 : surface
    }

    onActiveSurfaceChanged: {
        focusedSurface = -1
        noteFocus.restart()
    }
    Timer {
        id: noteFocus
        interval: 120
        onTriggered: {
            if (root.activeSurface === root.surfaceNote) {
                root.focusedSurface = root.surfaceNote
                root.noteFocusRequested()
            }
        }
    }

    Component.onDestruction: {
        hoveringDragArea = false
        draggingCapsule = false
    }

    // ---- The open surface's card
    Item {
        id: card
        objectName: "surfaceCardSlot"
        x: root.width / 2 - width / 2
        width: root.capsuleWidth
        height: cardLoader.item ? cardLoader.item.height : 0
        y: root.below ? root.capsuleTop + (root.paused ? 102 : 58) : root.capsuleBottom - 58 - height
        visible: root.expanded && height > 0
        opacity: root.expanded ? 1 : 0
        scale: root.expanded ? 1 : 0.96
        transformOrigin: root.below ? Item.Top : Item.Bottom
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on scale { enabled: !root.reduceMotion; NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on y { enabled: !root.reduceMotion; NumberAnimation { duration: 320; easing.type: Easing.OutCubic } }

        Loader {
            id: cardLoader
            width: parent.width
            active: root.expanded
            sourceComponent: root.surfaceCard
            property int surface: root.activeSurface
            property bool focused: root.focusedSurface >= 0 && root.focusedSurface === root.activeSurface
            focus: focused
            onLoaded: {
                item.width = Qt.binding(() => cardLoader.width)
                if (item.hasOwnProperty("surface")) item.surface = Qt.binding(() => cardLoader.surface)
                if (item.hasOwnProperty("focused")) item.focused = Qt.binding(() => cardLoader.focused)
            }
        }
    }

    // ---- The capsule
    Item {
        id: capsule
        objectName: "capsule"
        x: (root.width - width) / 2
        y: root.capsuleTop
        width: root.capsuleWidth
        height: root.capsuleHeight
        Behavior on y { enabled: !root.reduceMotion; NumberAnimation { duration: 320; easing.type: Easing.OutCubic } }

        // Black at 16 %, 7.2 soft (a Gaussian of deviation 3.6), 4 down.
        VeltoShadow {
            anchors.fill: parent
            cornerRadius: height / 2
            blurRadius: 7.2
            offsetY: 4
            color: Qt.rgba(0, 0, 0, 0.16)
        }
        Rectangle {
            id: background
            objectName: "capsuleBackground"
            anchors.fill: parent
            radius: height / 2
            color: root.palette.surface
        }

        // The capsule's bare background drags the panel from 5 points on.
        MouseArea {
            id: dragArea
            objectName: "capsuleDragArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: root.draggingCapsule ? Qt.ClosedHandCursor : Qt.OpenHandCursor
            Accessible.ignored: true
            property point pressedAt
            onEntered: root.hoveringDragArea = true
            onExited: root.hoveringDragArea = false
            onPressed: mouse => { pressedAt = mapToGlobal(mouse.x, mouse.y) }
            onPositionChanged: mouse => {
                if (!pressed) return
                const at = mapToGlobal(mouse.x, mouse.y)
                if (!root.draggingCapsule && Math.hypot(at.x - pressedAt.x, at.y - pressedAt.y) < 5) return
                root.draggingCapsule = true
                root.capsuleDragChanged()
            }
            onReleased: finishDrag()
            onCanceled: finishDrag()
            function finishDrag() {
                if (!root.draggingCapsule) return
                root.draggingCapsule = false
                root.capsuleDragEnded()
            }
        }

        Row {
            id: controls
            objectName: "capsuleControls"
            anchors.centerIn: parent
            width: parent.width - 20
            height: parent.height
            spacing: 2
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.capsuleControls
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: root.palette.hairline
        }
    }

    // ---- The status stack: the toast, then the pill while collapsed (9 apart), beyond the
    // capsule on the side its room is on.
    Item {
        id: status
        objectName: "statusStack"
        readonly property bool toastShown: toast.visible
        readonly property bool pillInStack: root.paused && !root.expanded && pill.item !== null
        readonly property real offset: root.paused && toastShown ? 89 : 44
        x: (root.width - width) / 2
        width: Math.max(toastShown ? toast.width : 0, pillInStack ? pill.width : 0)
        height: (toastShown ? toast.height : 0) + (toastShown && pillInStack ? 9 : 0) + (pillInStack ? pill.height : 0)
        y: root.below ? root.capsuleBottom + offset - height : root.capsuleTop - offset
        readonly property real pillY: y + (toastShown ? toast.height + 9 : 0)
    }
    Loader {
        id: toast
        objectName: "screenshotToastSlot"
        x: (root.width - width) / 2
        y: status.y
        active: root.screenshotFeedback >= 0 && root.screenshotToast !== null
        visible: active && item !== null
        sourceComponent: root.screenshotToast
        opacity: visible ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
    }

    // ---- The listening-off pill: in the status stack while collapsed, above the card while
    // expanded; one item, so it slides between the two places.
    Loader {
        id: pill
        objectName: "listeningOffPill"
        sourceComponent: root.listeningOffPill
        visible: root.paused && item !== null
        x: (root.width - width) / 2
        y: root.expanded ? card.y - 44 : status.pillY
        Behavior on y { enabled: !root.reduceMotion; NumberAnimation { duration: 320; easing.type: Easing.OutCubic } }
        opacity: visible ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
    }

    Component {
        id: defaultPill
        Rectangle {
            implicitWidth: pillText.implicitWidth + 28
            implicitHeight: 36
            width: implicitWidth
            height: implicitHeight
            radius: height / 2
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
            Accessible.role: Accessible.StaticText
            Accessible.name: pillText.text
            VeltoText {
                id: pillText
                anchors.centerIn: parent
                text: VeltoStrings.text("mac.meeting.workspace.listening_off")
                font: VeltoType.style("callout", VeltoType.Semibold)
                color: root.palette.ink
                Accessible.ignored: true
            }
        }
    }

    Component {
        id: defaultCard
        Rectangle {
            property int surface: -1
            property bool focused: false
            height: 240
            radius: 18
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }
    }
}
