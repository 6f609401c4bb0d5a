import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript
import Velto.Live

// The live transcript of the capture as the main window shows it: an optional header (title,
// in-person option, listening language, listening button, resize button), the transcription
// notice, the listening-off message while paused, the passages, and for a meeting the last
// in-person switch. Without a focus time the list shows the newest 150 passages and stays at
// the newest line; with one it shows the window around the focused passage, outlined, and
// scrolls it into the middle when the focus time changes. A voice note lists plain text in a
// framed box. While a naming form is open the list stays as it was.
Item {
    id: root
    property var workspace: null   // MeetingWorkspaceModel
    property bool expanded: false
    property bool showsResizeControl: false
    property bool showsPauseControl: false
    property bool showsInPersonControl: false
    property bool showsHeader: true
    property bool notebook: false
    property bool hasFocusTime: false
    property real focusTime: 0
    // Rows of passages given by previews and view tests instead of the workspace's.
    property var passageRows: null
    property string givenFocusedPassageId
    property VeltoPalette palette: VeltoTheme.current
    signal toggleExpanded()

    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property bool isVoiceNote: !!root.recorder && root.recorder.isVoiceNote
    readonly property bool paused: !!root.recorder && root.recorder.isPaused
    readonly property int recorderState: root.recorder ? root.recorder.state : 2
    readonly property bool givenRows: root.passageRows !== null
    readonly property var rows: root.givenRows ? root.passageRows : previewModel.passages
    readonly property bool hasLines: root.givenRows ? root.passageRows.count > 0 : previewModel.hasLines
    readonly property string focusedPassageId: root.givenRows ? root.givenFocusedPassageId : previewModel.focusedPassageId
    readonly property bool showsPlaceholder: !root.hasLines && !root.paused
    readonly property real horizontalPadding: root.notebook ? 24 : 22
    readonly property real topPadding: root.notebook ? 12 : (root.expanded ? 22 : 16)
    readonly property real bottomPadding: root.notebook ? 24 : (root.expanded ? 22 : 16)
    readonly property bool still: AccessibilitySettings.reduceMotion
    property bool shownOnce: false
    readonly property alias previewModel: previewModel
    readonly property alias list: list
    readonly property alias header: header

    Component.onCompleted: root.shownOnce = true

    LiveTranscriptPreviewModel {
        id: previewModel
        workspace: root.givenRows ? null : root.workspace
        shown: root.visible
        hasFocusTime: root.hasFocusTime
        focusTime: root.focusTime
        // A focus time already set when the list first shows is not scrolled to.
        onScrollRequested: row => { if (root.shownOnce) list.positionViewAtIndex(row, ListView.Center) }
    }

    Component {
        id: nameButtonComponent
        LiveNameSpeakerButton {
            naming: previewModel.naming
            palette: root.palette
            onWillOpen: previewModel.freeze()
            onSave: (voiceId, name) => { if (root.workspace) root.workspace.nameSpeaker(voiceId, name) }
        }
    }

    Column {
        id: stack
        x: root.horizontalPadding
        y: root.topPadding
        width: root.width - 2 * root.horizontalPadding
        spacing: 12

        Item {
            id: header
            objectName: "previewHeader"
            visible: root.showsHeader
            width: parent.width
            height: visible ? headerRow.implicitHeight : 0
            VeltoText {
                objectName: "previewTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - headerRow.implicitWidth - 12)
                text: VeltoStrings.text(root.isVoiceNote ? "mac.meeting.workspace.voice_note_prompt"
                                                         : "mac.meeting.workspace.transcript_title")
                font: VeltoType.relative(17, VeltoType.Semibold, "headline")
                color: root.palette.ink
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                id: headerRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                InPersonOptionRow {
                    objectName: "previewInPerson"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsInPersonControl && !isHidden
                    presentation: InPersonOptionRow.Compact
                    workspace: root.workspace
                    palette: root.palette
                }
                ListeningLanguageLabel {
                    objectName: "previewLanguage"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.paused
                    label: root.recorder ? root.recorder.detectedLanguages : ""
                    canChoose: !!root.recorder && root.recorder.canForceLanguage
                    forced: root.recorder ? root.recorder.forcedLanguage : ""
                    palette: root.palette
                    onChoose: code => { if (root.workspace) root.workspace.setLanguage(code) }
                }
                VeltoSecondaryButton {
                    objectName: "previewListeningButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsPauseControl && root.recorderState === 0
                    text: VeltoStrings.text(root.paused ? "mac.meeting.workspace.start_listening" : "mac.meeting.workspace.stop_listening")
                    systemImage: root.paused ? "play.fill" : "pause.fill"
                    color: root.paused ? root.palette.accentInk : root.palette.ink
                    minWidth: 44
                    size: VeltoButtons.Compact
                    palette: root.palette
                    Accessible.description: VeltoStrings.text(root.paused ? "mac.meeting.workspace.start_listening_help"
                                                                          : "mac.meeting.workspace.stop_listening_help")
                    onClicked: previewModel.togglePause()
                }
                TranscriptResizeButton {
                    objectName: "previewResize"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.showsResizeControl
                    expanded: root.expanded
                    onAction: root.toggleExpanded()
                }
            }
        }

        // What the recording cannot do now (the microphone or the system audio stopped, its
        // audio could not be written), for as long as it holds.
        TranscriptionNotice {
            objectName: "previewWarning"
            visible: !!root.recorder && root.recorder.warning !== ""
            width: parent.width
            warning: true
            text: root.recorder ? root.recorder.warning : ""
            palette: root.palette
        }

        TranscriptionNotice {
            objectName: "previewNotice"
            visible: !!root.recorder && root.recorder.transcriptionNotice !== ""
            width: parent.width
            text: root.recorder ? root.recorder.transcriptionNotice : ""
            palette: root.palette
        }
        // The on-device transcription has fallen behind the talk: its lines come late, none is lost.
        TranscriptionNotice {
            objectName: "previewBehind"
            visible: !!root.recorder && !!root.recorder.transcriptionBehind
            width: parent.width
            text: VeltoStrings.text("mac.meeting.live.transcription_behind")
            palette: root.palette
        }

        ListeningOffMessage {
            objectName: "previewListeningOff"
            visible: root.paused
            width: parent.width
            palette: root.palette
        }
    }

    // The passages, in a framed box for a voice note.
    Rectangle {
        id: frame
        objectName: "voiceNoteFrame"
        readonly property real inset: root.isVoiceNote ? 18 : 0
        x: root.horizontalPadding
        y: root.topPadding + stack.height + (stack.height > 0 ? 12 : 0)
        width: root.width - 2 * root.horizontalPadding
        height: Math.max(0, root.height - frame.y - root.bottomPadding
                            - (transition.visible ? transition.height + 12 : 0))
        radius: 16
        color: root.isVoiceNote ? Qt.rgba(root.palette.background.r, root.palette.background.g,
                                          root.palette.background.b, 0.68) : "transparent"
        border.width: root.isVoiceNote ? 1 : 0
        border.color: root.palette.hairlineSoft

        ListeningPlaceholder {
            objectName: "previewPlaceholder"
            x: frame.inset
            y: frame.inset
            width: frame.width - 2 * frame.inset
            visible: root.showsPlaceholder
            voiceNote: root.isVoiceNote
            problem: root.recorderState === 1 && root.recorder ? root.recorder.failureMessage : ""
            preparing: !!root.recorder && root.recorder.isPreparingTranscription
            palette: root.palette
        }

        ListView {
            id: list
            objectName: "previewList"
            x: frame.inset
            y: frame.inset
            width: frame.width - 2 * frame.inset
            height: frame.height - 2 * frame.inset
            visible: !root.showsPlaceholder
            clip: true
            spacing: root.isVoiceNote ? 14 : (root.notebook ? 8 : 6)
            model: root.rows
            boundsBehavior: Flickable.StopAtBounds
            // Short content sits at the top beside the notes, else at the bottom.
            verticalLayoutDirection: ListView.TopToBottom
            topMargin: root.notebook || root.hasFocusTime ? 0 : Math.max(0, list.height - list.contentHeight)
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
                Accessible.name: VeltoStrings.text("mac.meeting.workspace.transcript_title")
            }
            // Without a focus time the list keeps to the newest line while the reader is there.
            property bool atEnd: true
            onMovementEnded: list.atEnd = list.atYEnd
            onCountChanged: if (!root.hasFocusTime && list.atEnd) Qt.callLater(list.positionViewAtEnd)
            onContentHeightChanged: if (!root.hasFocusTime && list.atEnd) Qt.callLater(list.positionViewAtEnd)
            delegate: LiveTranscriptBubble {
                id: bubble
                required property var model
                objectName: "previewBubble_" + model.passageId
                width: ListView.view.width - 12
                notebook: root.notebook
                voiceNote: root.isVoiceNote
                passageId: model.passageId
                text: model.text
                speakerName: model.speakerName
                speakerId: model.speakerId
                isMe: model.isMe
                startsTurn: model.startsTurn
                endsTurn: model.endsTurn
                time: model.time
                isUnnamedVoice: model.isUnnamedVoice
                isRightToLeft: model.isRightToLeft
                palette: root.palette
                nameButton: nameButtonComponent
                Rectangle {
                    objectName: "focusOutline"
                    visible: root.hasFocusTime && root.focusedPassageId !== "" && root.focusedPassageId === bubble.passageId
                    anchors.fill: parent
                    anchors.topMargin: bubble.topPadding
                    radius: 20
                    color: "transparent"
                    border.width: 1.5
                    border.color: root.palette.accentInk
                    enabled: false
                }
            }
        }
    }

    InPersonTransitionRow {
        id: transition
        objectName: "previewTransition"
        x: root.horizontalPadding
        y: root.height - root.bottomPadding - height
        readonly property var last: previewModel.inPersonChange
        readonly property bool known: !root.givenRows && transition.last.enabled !== undefined
        visible: !root.isVoiceNote && transition.known
        change: transition.known ? transition.last : ({ enabled: true, at: 0 })
        palette: root.palette
    }
}
