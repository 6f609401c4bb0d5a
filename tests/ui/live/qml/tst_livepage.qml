import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Live
import Velto.Testing
import Velto.Live.Previews

// The live meeting page, its controls and reading card, the live transcript preview and the
// voice note card, over stand-in models.
Item {
    id: stage
    width: 1200
    height: 900
    visible: true

    Component {
        id: workspaceComponent
        LiveFakeWorkspace {}
    }
    Component {
        id: pageModelComponent
        LiveFakePage {}
    }
    Component {
        id: pageComponent
        LiveMeetingPage { anchors.fill: parent }
    }
    Component {
        id: previewComponent
        LiveTranscriptPreview { width: 500; height: 400 }
    }
    Component {
        id: rowsComponent
        ListModel {
            ListElement { passageId: "p1"; text: "Remember the launch notes"; isFinal: true; speakerName: "Me"; speakerId: ""; isMe: true; startsTurn: true; endsTurn: true; time: "0:01"; isUnnamedVoice: false; isRightToLeft: false }
        }
    }
    Component {
        id: noRowsComponent
        ListModel {}
    }
    Component {
        id: modalComponent
        QtObject {
            property bool canDiscard: true
            property bool canFinish: true
            property bool canPause: true
            property bool isPaused: false
            property bool keepsAudio: false
            property bool canToggleKeepAudio: true
            property bool showsTimer: true
            property bool listeningLineActive: false
            property bool failed: false
            property string failureMessage
            property string statusText: "Transcribing"
            property int discards: 0
            property int finishes: 0
            function setKeepAudio(keep) {}
            function discard() { discards += 1 }
            function finish() { finishes += 1 }
            function togglePause() {}
        }
    }
    Component {
        id: layerComponent
        Item {
            anchors.fill: parent
            property int behindClicks: 0
            property alias overlay: overlay
            MouseArea {
                objectName: "behind"
                anchors.fill: parent
                onClicked: parent.behindClicks += 1
            }
            MeetingWorkspaceLayer { id: overlay }
        }
    }
    // The layer over a page with a control of its own.
    Component {
        id: layerOverControlsComponent
        Item {
            anchors.fill: parent
            property alias overlay: overlay
            property alias behind: behind
            Button { id: behind; objectName: "behindButton"; text: "Behind"; Accessible.name: text }
            MeetingWorkspaceLayer { id: overlay }
        }
    }

    TestCase {
        name: "LivePage"
        when: windowShown

        function makePage(state, hasBeenActive, size) {
            const workspace = createTemporaryObject(workspaceComponent, stage)
            workspace.recorder.state = state
            const model = createTemporaryObject(pageModelComponent, stage, { workspace: workspace, hasBeenActive: hasBeenActive })
            const rows = createTemporaryObject(rowsComponent, stage)
            const holder = createTemporaryObject(sizedComponent, stage, { width: size ? size.width : 1200, height: size ? size.height : 900 })
            const page = createTemporaryObject(pageComponent, holder, { page: model, passageRows: rows })
            waitForRendering(page)
            return { workspace: workspace, model: model, page: page }
        }
        property Component sizedComponent: Component { Item {} }

        function shown(page, name) {
            const item = findChild(page, name)
            verify(item !== null, name)
            let it = item
            while (it && it !== page) {
                if (!it.visible) return false
                it = it.parent
            }
            return true
        }

        function test_stateTable_data() {
            return [
                { tag: "preparing", state: 3, active: true, busy: true, failure: false, starting: false, ended: false },
                { tag: "recording", state: 0, active: true, busy: true, failure: false, starting: false, ended: false },
                { tag: "finishing", state: 4, active: true, busy: true, failure: false, starting: false, ended: false },
                { tag: "idle, not yet active", state: 2, active: false, busy: false, failure: false, starting: true, ended: false },
                { tag: "idle, was active", state: 2, active: true, busy: false, failure: false, starting: false, ended: true },
                { tag: "failed, not yet active", state: 1, active: false, busy: false, failure: true, starting: true, ended: false },
                { tag: "failed, was active", state: 1, active: true, busy: false, failure: true, starting: false, ended: true },
            ]
        }
        function test_stateTable(data) {
            const made = makePage(data.state, data.active)
            made.workspace.recorder.failureMessage = "The microphone went away."
            const page = made.page
            compare(made.model.calls[0], "appear")
            verify(shown(page, "liveTitle"))
            compare(shown(page, "elapsedBadge"), data.busy)
            compare(shown(page, "liveControls"), data.busy)
            compare(shown(page, "readingCard"), data.busy)
            compare(shown(page, "meetingAskPane"), data.busy)
            compare(shown(page, "failureNotice"), data.failure)
            compare(shown(page, "startingText"), data.starting)
            compare(shown(page, "endedCard"), data.ended)
            if (data.failure) compare(findChild(page, "failureText").text, "The microphone went away.")
            if (data.starting) compare(findChild(page, "startingText").text, VeltoStrings.text("mac.meeting.live.starting"))
            if (data.busy) {
                const recording = data.state === 0
                const controls = page.controls
                compare(controls.audioButton.isEnabled, recording)
                compare(controls.listeningButton.isEnabled, recording)
                compare(controls.endButton.isEnabled, recording)
                compare(page.readingCard.editor.enabled, recording)
                compare(page.header.canEdit, recording)
                if (!recording) {
                    // None of the three can be pressed.
                    for (const button of [controls.audioButton, controls.listeningButton, controls.endButton])
                        mouseClick(button)
                    compare(made.model.calls.filter(c => c !== "appear").length, 0)
                }
                if (data.state === 4) {
                    compare(findChild(page, "elapsedBadgeStatus").text, VeltoStrings.text("mac.meeting.live.status_saving"))
                    compare(page.readingCard.badge.text, VeltoStrings.text("mac.meeting.live.status_saving"))
                }
            }
            VeltoTest.verifyAccessible(page)
        }

        function test_controlsActAndWrap() {
            const made = makePage(0, true)
            const controls = made.page.controls
            verify(!controls.wraps)
            compare(controls.endButton.y, controls.audioButton.y + (controls.audioButton.height - controls.endButton.height) / 2)
            mouseClick(controls.audioButton)
            mouseClick(controls.listeningButton)
            mouseClick(controls.endButton)
            compare(made.model.calls.slice(1), ["toggleAudioTake", "togglePause", "end"])
            // A take running: the stop title in the recording colour.
            made.workspace.recorder.isRecordingAudio = true
            compare(controls.audioButton.text, VeltoStrings.text("mac.meeting.live.stop_recording_audio"))
            compare(controls.audioButton.systemImage, "record.circle.fill")
            compare(controls.audioButton.color, VeltoTheme.current.recording)
            // Paused: resume; with the take still stoppable, without it not.
            made.workspace.recorder.isPaused = true
            compare(controls.listeningButton.text, VeltoStrings.text("mac.meeting.live.resume"))
            verify(controls.audioButton.isEnabled)
            made.workspace.recorder.isRecordingAudio = false
            verify(!controls.audioButton.isEnabled)

            // A narrow window: two rows, End alone at the right of the second.
            const narrow = makePage(0, true, { width: 520, height: 900 })
            const c = narrow.page.controls
            verify(c.wraps, "the row does not fit " + c.width + " < " + c.wideWidth)
            verify(c.endButton.y >= c.audioButton.y + c.audioButton.height)
            compare(c.endButton.x + c.endButton.width, c.width)
            verify(c.endButton.x > c.audioButton.x + c.audioButton.width)
            verify(narrow.page.readingCard.y + narrow.page.readingCard.height <= narrow.page.askPane.y, "the pane below")
            compare(narrow.page.askPane.width, narrow.page.readingCard.width)
        }

        function test_listeningBadge() {
            const made = makePage(0, true)
            const badge = made.page.readingCard.badge
            compare(badge.text, VeltoStrings.text("mac.meeting.live.listening_badge"))
            verify(badge.dot.active)
            made.workspace.recorder.isPreparingTranscription = true
            compare(badge.text, VeltoStrings.text("mac.meeting.live.status_preparing"))
            verify(!badge.dot.active)
            made.workspace.recorder.isPreparingTranscription = false
            made.workspace.recorder.isPaused = true
            compare(badge.text, VeltoStrings.text("mac.meeting.live.status_listening_off"))
            verify(!badge.dot.active, "a still dot")
            compare(badge.dot.color, VeltoTheme.current.inkSecondary)
            compare(badge.color, VeltoTheme.current.surfaceSecondary)
            made.workspace.recorder.state = 4
            compare(badge.text, VeltoStrings.text("mac.meeting.live.status_saving"), "saving even when paused")
        }

        function test_readingCardTabsKeepBothPanes() {
            const made = makePage(0, true)
            const card = made.page.readingCard
            verify(card.notesPane.visible)
            verify(!card.transcriptPane.visible)
            compare(findChild(card, "notesPlaceholder").visible, true)
            card.editor.forceActiveFocus()
            card.editor.insert(0, "Agenda")
            compare(made.workspace.noteDraft, "Agenda", "every edit writes the draft")
            compare(findChild(card, "notesPlaceholder").visible, false)
            verify(made.model.notesFocused)
            made.model.selectedTab = 1
            verify(!card.notesPane.visible)
            verify(card.transcriptPane.visible)
            compare(card.editor.text, "Agenda", "the hidden editor keeps its text")
            // Emptying the notes writes the empty draft; the recorder decides what is stored.
            made.model.selectedTab = 0
            card.editor.selectAll()
            card.editor.remove(0, card.editor.length)
            compare(made.workspace.noteDraft, "")
            made.model.noteSaveFailure = "Your notes couldn't be saved: disk full"
            verify(findChild(card, "notesSaveFailure").visible)
        }

        function test_voiceNotePreview() {
            const workspace = createTemporaryObject(workspaceComponent, stage)
            workspace.recorder.isVoiceNote = true
            const rows = createTemporaryObject(rowsComponent, stage)
            const preview = createTemporaryObject(previewComponent, stage, { workspace: workspace, passageRows: rows })
            compare(findChild(preview, "previewTitle").text, VeltoStrings.text("mac.meeting.workspace.voice_note_prompt"))
            const frame = findChild(preview, "voiceNoteFrame")
            compare(frame.border.width, 1)
            verify(frame.color.a > 0.6 && frame.color.a < 0.7)
            compare(frame.inset, 18)
            verify(!findChild(preview, "previewTransition").visible, "never the transition row")
            compare(findChild(preview, "previewList").spacing, 14)
            // A meeting: no frame, its own title.
            workspace.recorder.isVoiceNote = false
            compare(findChild(preview, "previewTitle").text, VeltoStrings.text("mac.meeting.workspace.transcript_title"))
            compare(frame.border.width, 0)
            // Paused and empty: the listening-off message and no placeholder.
            const none = createTemporaryObject(noRowsComponent, stage)
            const empty = createTemporaryObject(previewComponent, stage, { workspace: workspace, passageRows: none })
            workspace.recorder.isPaused = true
            verify(findChild(empty, "previewListeningOff").visible)
            verify(!findChild(empty, "previewPlaceholder").visible)
            verify(!findChild(empty, "previewLanguage").visible)
            // Without a header nothing of it shows.
            empty.showsHeader = false
            compare(findChild(empty, "previewHeader").height, 0)
        }

        function test_backdropTakesEveryClick() {
            const holder = createTemporaryObject(layerComponent, stage)
            const workspace = createTemporaryObject(workspaceComponent, stage)
            const modal = createTemporaryObject(modalComponent, stage)
            holder.overlay.modal = modal
            holder.overlay.workspace = workspace
            // A meeting shows nothing and blocks nothing.
            mouseClick(holder, 20, 20)
            compare(holder.behindClicks, 1)
            workspace.recorder.isVoiceNote = true
            verify(holder.overlay.shows)
            tryCompare(holder.overlay.backdrop, "opacity", 0.18)
            mouseClick(holder, 20, 20)
            compare(holder.behindClicks, 1, "the click does not reach the window behind")
            verify(holder.overlay.shows, "and does not close the card")
            verify(holder.overlay.card.item !== null)
            VeltoTest.verifyAccessible(holder.overlay.card.item)
            // The keep-audio label is in the card's ink (readable in the dark appearance too).
            compare(holder.overlay.card.item.keepAudio.contentItem.color, VeltoTheme.current.ink)
            // Idle: presented no more, nothing shown.
            workspace.recorder.state = 2
            verify(!holder.overlay.shows)
            tryCompare(holder.overlay.backdrop, "visible", false)
            mouseClick(holder, 20, 20)
            compare(holder.behindClicks, 2)
        }

        function test_escapeDiscardsOnlyWhileAllowed() {
            const holder = createTemporaryObject(layerComponent, stage)
            const workspace = createTemporaryObject(workspaceComponent, stage)
            workspace.recorder.isVoiceNote = true
            const modal = createTemporaryObject(modalComponent, stage)
            holder.overlay.modal = modal
            holder.overlay.workspace = workspace
            tryVerify(() => holder.overlay.card.item !== null)
            const card = holder.overlay.card.item
            // The pointer away from every control, so that no tooltip takes the key first.
            mouseMove(holder, 1, 1)
            wait(50)
            keyClick(Qt.Key_Escape)
            compare(modal.discards, 1)
            modal.canDiscard = false
            keyClick(Qt.Key_Escape)
            compare(modal.discards, 1)
            verify(!card.discardButton.isEnabled)
            mouseClick(card.finishButton)
            compare(modal.finishes, 1)
            // The live text: 25 pt with 9 pt between the lines.
            const rows = createTemporaryObject(rowsComponent, stage)
            holder.overlay.passageRows = rows
            const passage = findChild(card, "voiceNotePassage")
            verify(passage !== null)
            compare(passage.spacing.appliedSpacing(), 9)
            compare(findChild(card, "voiceNoteEmpty").visible, false)
        }
        // Modal: Tab and Shift+Tab go round the card's controls (on past its last and its first)
        // and never reach the page behind; from a control behind, Tab goes into the card.
        function test_tabStaysInTheCard() {
            const holder = createTemporaryObject(layerOverControlsComponent, stage)
            const workspace = createTemporaryObject(workspaceComponent, stage)
            workspace.recorder.isVoiceNote = true
            const modal = createTemporaryObject(modalComponent, stage)
            holder.overlay.modal = modal
            holder.overlay.workspace = workspace
            tryVerify(() => holder.overlay.card.item !== null && holder.overlay.card.visible)
            const card = holder.overlay.card.item
            const inCard = () => {
                for (let item = stage.Window.activeFocusItem; item; item = item.parent)
                    if (item === card) return true
                return false
            }
            const stops = () => stage.Window.activeFocusItem ? stage.Window.activeFocusItem.objectName : "nothing"
            for (const key of [Qt.Key_Tab, Qt.Key_Backtab]) {
                card.finishButton.forceActiveFocus(Qt.TabFocusReason)
                const seen = []
                for (let i = 0; i < 8; ++i) {
                    keyClick(key, key === Qt.Key_Backtab ? Qt.ShiftModifier : Qt.NoModifier)
                    seen.push(stops())
                    verify(inCard(), "the focus left the card: " + seen.join(", "))
                }
                verify(seen.indexOf("voiceNoteFinish") >= 0, "the round came back to Finish: " + seen.join(", "))
            }
            holder.behind.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(inCard(), "Tab from behind stayed behind: " + stops())
        }
    }
}
