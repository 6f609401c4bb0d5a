import QtQuick
import Velto.Kit
import Velto.Ask

// The microphone of an Ask composer's tool row. Listening for its session: the caption, then the
// accent microphone over the breathing halo, which stops the run. Otherwise, when the recorder
// leaves the microphone to dictation (its own, or the recorded call's): the quiet microphone that
// starts a run. When only typing is possible: a dimmed, inert microphone whose reason is its
// tooltip. Disabled while the session asks. The button names its runs with its own owner id: it
// stops the run it started when it goes away or is given another session, and lets go of its
// session when that starts asking.
Row {
    id: root
    objectName: "askDictationButton"
    property var session: null        // AskSession
    property var dictation: AskEnvironment.dictation
    property VeltoPalette palette: VeltoTheme.current
    readonly property string owner: privateOwner.id
    readonly property bool listening: !!root.dictation && !!root.session && root.dictation.session === root.session
    readonly property int microphoneKind: root.dictation ? root.dictation.microphoneKind : 1
    readonly property int microphoneReason: root.dictation ? root.dictation.microphoneReason : 0
    readonly property bool asking: !!root.session && root.session.stateKind === 1
    // "listening", "idle" or "typingOnly".
    readonly property string form: root.listening ? "listening" : (root.microphoneKind !== 0 ? "idle" : "typingOnly")
    readonly property string label: VeltoStrings.text(root.listening ? "mac.ask.dictation.stop" : "mac.ask.dictation.start")
    readonly property string help: !root.listening && root.microphoneKind === 2
                                   ? VeltoStrings.text("mac.ask.dictation.start_in_meeting") : root.label
    readonly property string reasonText: AskEnvironment.typingOnlyText(root.microphoneReason)

    spacing: 6

    QtObject {
        id: privateOwner
        readonly property string id: AskEnvironment.newOwnerId()
        property var lastSession: null
        property bool shown: false
    }

    function goAway() {
        // A preview's dictation may already be gone when the button is torn down after it.
        if (root.dictation && typeof root.dictation.stopForOwner === "function") root.dictation.stopForOwner(root.owner)
    }

    onSessionChanged: {
        if (privateOwner.shown && privateOwner.lastSession !== root.session) root.goAway()
        privateOwner.lastSession = root.session
    }
    onVisibleChanged: if (!root.visible) root.goAway()
    Component.onCompleted: { privateOwner.lastSession = root.session; privateOwner.shown = true }
    Component.onDestruction: root.goAway()

    Connections {
        target: root.session
        function onStateChanged() {
            if (root.session && root.session.stateKind === 1 && root.dictation) root.dictation.detach(root.session)
        }
    }

    VeltoText {
        objectName: "askDictationListening"
        visible: root.form === "listening"
        anchors.verticalCenter: parent.verticalCenter
        text: VeltoStrings.text("mac.ask.dictation.listening")
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
    }

    VeltoIconButton {
        id: micButton
        objectName: "askDictationMic"
        visible: root.form !== "typingOnly"
        anchors.verticalCenter: parent.verticalCenter
        systemName: ""
        visualSize: 28
        kind: VeltoButtons.Quiet
        isEnabled: !root.asking
        accessibleName: root.label
        palette: root.palette
        Accessible.selected: root.listening
        onClicked: if (root.dictation && root.session) root.dictation.toggle(root.session, root.owner)

        ListeningHalo {
            objectName: "askDictationHalo"
            anchors.centerIn: parent
            visible: root.listening
            palette: root.palette
        }
        PhIcon {
            objectName: "askDictationIcon"
            anchors.centerIn: parent
            systemName: "mic"
            size: 16
            color: root.listening ? root.palette.accentInk : root.palette.inkSecondary
            opacity: micButton.isEnabled ? 1 : 0.45
        }
        VeltoIconTooltip { title: root.help }
    }

    Item {
        objectName: "askDictationTypingOnly"
        visible: root.form === "typingOnly"
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        Accessible.role: Accessible.StaticText
        Accessible.name: AskEnvironment.formatText("mac.ask.dictation.unavailable_a11y", root.reasonText)
        Accessible.description: root.reasonText
        Item {
            anchors.centerIn: parent
            width: 28
            height: 28
            PhIcon {
                anchors.centerIn: parent
                systemName: "mic"
                size: 16
                color: root.palette.inkTertiary
                opacity: 0.45
            }
        }
        HoverHandler { }
        VeltoIconTooltip { title: root.reasonText }
    }
}
