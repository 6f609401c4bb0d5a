import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Live

// The voice note card: its title and Discard (also Escape, while discarding is allowed), the
// live text in large type, the keep-audio box and the listening language, then the listening
// line, the timer, the status and the pause and finish buttons.
Rectangle {
    id: root
    property var workspace: null   // MeetingWorkspaceModel
    // The card's model; one over the workspace unless a stand-in is given.
    property var modal: null
    property var passageRows: null
    property bool shown: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property var model: root.modal !== null ? root.modal : ownModel
    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property var rows: root.passageRows !== null ? root.passageRows : passages.passages
    readonly property int rowCount: root.rows ? root.rows.count : 0
    readonly property alias discardButton: discard
    readonly property alias pauseButton: pause
    readonly property alias finishButton: finish
    readonly property alias keepAudio: keepAudio
    readonly property alias transcript: transcript

    objectName: "voiceNoteModal"
    color: root.palette.surface
    radius: 22
    border.color: root.palette.hairline
    border.width: 1
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: VeltoStrings.text("mac.home.capture.voice_note")
    // Modal: Tab goes round the card's controls, never to the page behind.
    VeltoKeys.tabStaysInside: root.shown

    VoiceNoteModalModel {
        id: ownModel
        workspace: root.modal === null ? root.workspace : null
    }
    LiveTranscriptPreviewModel {
        id: passages
        workspace: root.modal === null && root.passageRows === null ? root.workspace : null
    }
    MeetingTimer {
        id: timer
        startedAt: root.workspace ? root.workspace.startedAt : new Date()
        running: root.shown && root.model.showsTimer
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.shown && root.model.canDiscard
        onActivated: root.model.discard()
    }

    // The card takes the focus on its title as it shows (it is made still transparent, hidden,
    // when no item of it can take the focus).
    function takeFocus() {
        if (root.shown && root.visible && !title.activeFocus) title.forceActiveFocus()
    }
    Component.onCompleted: root.takeFocus()
    onVisibleChanged: root.takeFocus()
    onShownChanged: root.takeFocus()

    // Header.
    Item {
        id: headerArea
        width: root.width
        height: 22 + Math.max(title.implicitHeight, discard.implicitHeight) + 12
        VeltoText {
            id: title
            objectName: "voiceNoteTitle"
            x: 30
            y: 22 + (Math.max(title.implicitHeight, discard.implicitHeight) - implicitHeight) / 2
            text: VeltoStrings.text("mac.home.capture.voice_note")
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            activeFocusOnTab: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        VeltoButton {
            id: discard
            objectName: "voiceNoteDiscard"
            x: parent.width - 30 - width
            y: 22 + (Math.max(title.implicitHeight, discard.implicitHeight) - implicitHeight) / 2
            kind: VeltoButtons.DestructiveSecondary
            destructive: true
            size: VeltoButtons.Compact
            minWidth: 44
            circular: false
            color: root.palette.inkSecondary
            text: VeltoStrings.text("mac.voice_modal.discard")
            systemImage: "trash"
            isEnabled: root.model.canDiscard
            palette: root.palette
            onClicked: root.model.discard()
        }
    }

    // The live text.
    Flickable {
        id: transcript
        objectName: "voiceNoteTranscript"
        y: headerArea.height
        width: root.width
        height: Math.max(0, root.height - headerArea.height - controls.height - 1 - footer.height - 20)
        contentHeight: textColumn.height + 46
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: VeltoStrings.text("mac.home.capture.voice_note")
        }
        // Keeps the bottom in place as the text grows, once the reader is at the end.
        property bool atEnd: true
        onMovementEnded: transcript.atEnd = transcript.atYEnd
        onContentHeightChanged: if (transcript.atEnd && contentHeight > height) contentY = contentHeight - height

        Column {
            id: textColumn
            x: 38
            y: 22
            width: transcript.width - 76
            spacing: 16

            VeltoText {
                objectName: "voiceNoteFailure"
                visible: root.model.failed
                width: parent.width
                text: root.model.failureMessage
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                color: root.palette.dangerInk
            }
            VeltoText {
                objectName: "voiceNoteEmpty"
                visible: !root.model.failed && root.rowCount === 0
                width: parent.width
                text: VeltoStrings.text("mac.voice_modal.empty_title")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.relative(23, VeltoType.Medium, "headline")
                color: root.palette.ink
            }
            Repeater {
                model: root.model.failed ? null : root.rows
                delegate: TextEdit {
                    id: passageText
                    required property var model
                    objectName: "voiceNotePassage"
                    width: textColumn.width
                    text: model.text
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: VeltoType.relative(25, VeltoType.Regular, "title2")
                    color: model.isFinal ? root.palette.ink : root.palette.inkSecondary
                    selectionColor: root.palette.accentSoft
                    selectedTextColor: root.palette.ink
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    readonly property alias spacing: lineSpacing
                    TextLineSpacing {
                        id: lineSpacing
                        document: passageText.textDocument
                        spacing: 9
                    }
                }
            }
        }
    }

    // The keep-audio box and the language.
    Column {
        id: controls
        x: 30
        y: transcript.y + transcript.height + 20
        width: root.width - 60
        spacing: 10
        height: implicitHeight + 17
        VeltoText {
            objectName: "voiceNotePausedDetail"
            visible: root.model.isPaused
            width: parent.width
            text: VeltoStrings.text("mac.voice_modal.paused_detail")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
        }
        Item {
            id: choiceRow
            readonly property bool wraps: keepAudio.implicitWidth + 12 + language.implicitWidth > width
            width: parent.width
            height: wraps ? keepAudio.implicitHeight + 10 + language.implicitHeight
                          : Math.max(keepAudio.implicitHeight, language.implicitHeight)
            CheckBox {
                id: keepAudio
                objectName: "voiceNoteKeepAudio"
                y: choiceRow.wraps ? 0 : (choiceRow.height - height) / 2
                text: VeltoStrings.text("mac.voice_modal.keep_audio")
                font: VeltoType.style("caption")
                checked: root.model.keepsAudio
                enabled: root.model.canToggleKeepAudio
                // Qt 6.4's stock control offers the bus this action and does nothing on it.
                Accessible.onPressAction: if (keepAudio.enabled) { keepAudio.toggle(); keepAudio.toggled() }
                Accessible.onToggleAction: if (keepAudio.enabled) { keepAudio.toggle(); keepAudio.toggled() }
                padding: 0
                Accessible.name: text
                // The label in the card's ink, light or dark.
                contentItem: VeltoText {
                    text: keepAudio.text
                    font: keepAudio.font
                    color: root.palette.ink
                    opacity: keepAudio.enabled ? 1 : 0.5
                    elide: Text.ElideNone
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: keepAudio.indicator.width + keepAudio.spacing
                    Accessible.ignored: true
                }
                // The box shows the recorder's take; a change is a request.
                onToggled: {
                    const wanted = keepAudio.checked
                    keepAudio.checked = Qt.binding(() => root.model.keepsAudio)
                    root.model.setKeepAudio(wanted)
                }
            }
            ListeningLanguageLabel {
                id: language
                objectName: "voiceNoteLanguage"
                x: choiceRow.wraps ? 0 : choiceRow.width - width
                y: choiceRow.wraps ? keepAudio.implicitHeight + 10 : (choiceRow.height - height) / 2
                label: root.recorder ? root.recorder.detectedLanguages : ""
                canChoose: !!root.recorder && root.recorder.canForceLanguage
                forced: root.recorder ? root.recorder.forcedLanguage : ""
                palette: root.palette
                onChoose: code => { if (root.workspace) root.workspace.setLanguage(code) }
            }
        }
    }

    Rectangle {
        objectName: "voiceNoteDivider"
        x: 20
        y: controls.y + controls.height
        width: root.width - 40
        height: 1
        color: root.palette.hairline
    }

    // Footer.
    Item {
        id: footer
        y: root.height - height
        width: root.width
        height: Math.max(status.implicitHeight, pause.implicitHeight, finish.implicitHeight) + 40
        Row {
            id: status
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AnimatedListeningLine {
                objectName: "voiceNoteListeningLine"
                anchors.verticalCenter: parent.verticalCenter
                width: 23
                height: 18
                active: root.model.listeningLineActive
                level: root.recorder ? root.recorder.microphoneLevel : 0
                reduceMotion: AccessibilitySettings.reduceMotion
                palette: root.palette
            }
            VeltoText {
                objectName: "voiceNoteTimer"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.showsTimer
                text: timer.text
                elide: Text.ElideNone
                font: VeltoType.style("caption", -1, true)
                color: root.palette.inkSecondary
            }
            VeltoText {
                objectName: "voiceNoteStatus"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.statusText
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            VeltoRowButton {
                id: pause
                objectName: "voiceNotePause"
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 44
                minHeight: 44
                horizontalPadding: 12
                isEnabled: root.model.canPause
                text: pauseLabel.title
                palette: root.palette
                onClicked: if (root.model.canPause) root.model.togglePause()
                PhLabel {
                    id: pauseLabel
                    title: VeltoStrings.text(root.model.isPaused ? "mac.meeting.live.resume" : "mac.meeting.live.pause")
                    systemImage: root.model.isPaused ? "play.fill" : "pause.fill"
                    palette: root.palette
                    Accessible.ignored: true
                }
            }
            VeltoProminentButton {
                id: finish
                objectName: "voiceNoteFinish"
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.meeting.workspace.finish_note")
                systemImage: "stop.fill"
                minWidth: 44
                size: VeltoButtons.Regular
                isEnabled: root.model.canFinish
                palette: root.palette
                onClicked: root.model.finish()
            }
        }
    }
}
