import QtQuick
import QtTest
import Velto.Kit
import Velto.Transcript
import Velto.Live
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 700
    visible: true

    Component {
        id: labelComponent
        ListeningLanguageLabel {
            x: 20; y: 20
            property var chosen: []
            onChoose: code => chosen.push(code)
        }
    }
    Component {
        id: companionComponent
        CompanionTranscript { x: 0; y: 0; width: 400; height: 300 }
    }
    Component {
        id: bubbleComponent
        LiveTranscriptBubble {
            width: 500
            passageId: "00000001-0000-0000-0000-000000000000"
            speakerName: "Speaker 1"; speakerId: "s1"; time: "0:03"
            text: "Shall we start?"
            nameButton: Component { NameSpeakerButton { objectName: "nameButton" } }
        }
    }
    Component {
        id: placeholderComponent
        ListeningPlaceholder { width: 400 }
    }
    Component {
        id: noticeComponent
        TranscriptionNotice { width: 160 }
    }
    Component {
        id: workspaceComponent
        QtObject {
            property var calls: []
            property QtObject recorder: QtObject {
                property bool isInPerson: false
                property bool isSwitchingInPerson: false
                property string inPersonProblem
                property int inPersonAvailability: 3
                property string inPersonBlockedMessage
            }
            function setInPerson(enabled) { calls.push(enabled) }
        }
    }
    Component {
        id: rowComponent
        Column {
            property alias row: row
            InPersonOptionRow { id: row }
            Rectangle { objectName: "below"; width: 10; height: 10 }
        }
    }

    TestCase {
        name: "Live"
        when: windowShown

        function rowsOf(label) {
            const rows = findChild(label.menu.panel.contentItem, "dropdownRows")
            const out = []
            for (let i = 0; i < rows.children.length; ++i) out.push(rows.children[i])
            return out
        }
        function checkmarks(rows) {
            const marked = []
            for (const r of rows) {
                const mark = findChild(r, "checkmark")
                if (mark && mark.visible) marked.push(r.objectName === "languageRow" ? r.code : r.objectName)
            }
            return marked
        }

        function test_languageMenuRowsAndCheckmarks_data() {
            return [
                { tag: "automatic", forced: "", marked: ["autoDetectRow"] },
                { tag: "german", forced: "de", marked: ["de"] },
                { tag: "not in the table", forced: "xx", marked: [] },
                { tag: "case matters", forced: "DE", marked: [] },
            ]
        }
        function test_languageMenuRowsAndCheckmarks(data) {
            const label = createTemporaryObject(labelComponent, stage, { canChoose: true, forced: data.forced, label: "German" })
            label.menu.open()
            tryCompare(label.menu.panel, "visible", true)
            const rows = rowsOf(label)
            compare(rows[0].objectName, "autoDetectRow")
            compare(rows[1].objectName, "languageDivider")
            const languages = rows.filter(r => r.objectName === "languageRow")
            compare(languages.map(r => r.text), ["English", "Chinese", "Dutch", "French", "German", "Hungarian", "Italian",
                                                 "Japanese", "Persian", "Polish", "Portuguese", "Spanish", "Turkish"])
            verify(languages.every(r => rows.indexOf(r) > 1), "every language after the divider")
            compare(checkmarks(rows), data.marked)
            compare(label.accessibleValue, "German")
            label.menu.close()
        }

        function test_languageChoicesAlwaysCall() {
            const label = createTemporaryObject(labelComponent, stage, { canChoose: true, forced: "de" })
            label.menu.open()
            tryCompare(label.menu.panel, "visible", true)
            const rows = rowsOf(label)
            rows.filter(r => r.code === "de")[0].activate()
            label.menu.open()
            rows.filter(r => r.code === "de")[0].activate()
            rows[0].activate()
            compare(label.chosen, ["de", "de", ""])
            compare(label.accessibleValue, VeltoStrings.text("mac.panel.listening.auto_detect_a11y"))
            VeltoTest.verifyAccessible(label)
        }

        function test_plainLabelTitle() {
            const label = createTemporaryObject(labelComponent, stage)
            const text = findChild(label, "listeningText")
            verify(text.visible)
            compare(text.text, VeltoStrings.text("mac.panel.listening.label"))
            compare(text.color, VeltoTheme.current.inkSecondary)
            label.label = "English / German"
            compare(text.text, LiveLanguages.listeningTitle("English / German"))
            verify(text.text.indexOf("English / German") >= 0 && text.text !== "English / German")
            verify(!label.menu.visible)
        }

        function test_emptyTranscriptSaysPreparingThenListening() {
            const view = createTemporaryObject(companionComponent, stage, { preparing: true })
            const empty = findChild(view.list, "companionEmptyText")
            verify(empty.visible)
            compare(empty.text, VeltoStrings.text("mac.panel.transcript.preparing"))
            compare(view.list.count, 0)
            view.preparing = false
            compare(empty.text, VeltoStrings.text("mac.panel.transcript.listening"))
        }

        function test_inPersonRowAbsentWhileHidden() {
            const ws = createTemporaryObject(workspaceComponent, stage)
            const column = createTemporaryObject(rowComponent, stage)
            column.row.workspace = ws
            verify(!column.row.visible)
            compare(column.row.height, 0)
            compare(findChild(column, "below").y, 0)
        }

        function test_inPersonRowStates_data() {
            return [
                { tag: "local meeting", availability: 1, switching: false, problem: "", enabled: false,
                  tooltip: VeltoStrings.text("mac.meeting.live.in_person_help"), icon: false, progress: false },
                { tag: "available", availability: 2, switching: false, problem: "", enabled: true,
                  tooltip: VeltoStrings.text("mac.meeting.live.in_person_help"), icon: false, progress: false },
                { tag: "switching", availability: 2, switching: true, problem: "Failed before", enabled: false,
                  tooltip: "Failed before", icon: false, progress: true },
                { tag: "failed", availability: 2, switching: false, problem: "No room session", enabled: true,
                  tooltip: "No room session", icon: true, progress: false },
                { tag: "blocked", availability: 0, switching: false, problem: "", blocked: "Not in this workspace", enabled: false,
                  tooltip: "Not in this workspace", icon: true, progress: false },
            ]
        }
        function test_inPersonRowStates(data) {
            const ws = createTemporaryObject(workspaceComponent, stage)
            ws.recorder.inPersonAvailability = data.availability
            ws.recorder.isSwitchingInPerson = data.switching
            ws.recorder.inPersonProblem = data.problem
            ws.recorder.inPersonBlockedMessage = data.blocked || ""
            const column = createTemporaryObject(rowComponent, stage)
            column.row.workspace = ws
            const row = column.row
            verify(row.visible)
            compare(row.height, 34)
            compare(row.toggle.enabled, data.enabled)
            compare(row.tooltip, data.tooltip)
            compare(findChild(row, "inPersonProblemButton").visible, data.icon)
            compare(findChild(row, "inPersonProgress").visible, data.progress)
            VeltoTest.verifyAccessible(row)
        }

        function test_inPersonSwitchShowsTheRecordersPosition() {
            const ws = createTemporaryObject(workspaceComponent, stage)
            ws.recorder.inPersonAvailability = 2
            const column = createTemporaryObject(rowComponent, stage)
            column.row.workspace = ws
            const toggle = column.row.toggle
            mouseClick(toggle, 10, toggle.height / 2)
            compare(ws.calls, [true])
            compare(toggle.checked, false)
            // The bus's actions (a screen reader's activate) ask as the click does.
            toggle.Accessible.toggleAction()
            toggle.Accessible.pressAction()
            compare(ws.calls, [true, true, true])
            compare(toggle.checked, false)
            ws.recorder.isInPerson = true
            compare(toggle.checked, true)
        }

        function test_problemPopoverIsAtMost280Wide() {
            const ws = createTemporaryObject(workspaceComponent, stage)
            ws.recorder.inPersonAvailability = 2
            ws.recorder.inPersonProblem = "The room session could not be started because the service did not answer in time, so try again in a moment."
            const column = createTemporaryObject(rowComponent, stage)
            column.row.workspace = ws
            const button = findChild(column.row, "inPersonProblemButton")
            mouseClick(button)
            verify(column.row.showsProblem)
            const popover = findChild(column.row, "inPersonProblemPopover")
            tryCompare(popover, "opened", true)
            verify(popover.width <= 280)
            verify(popover.contentItem.lineCount > 1)
            popover.close()
            tryCompare(column.row, "showsProblem", false)
        }

        function test_bubbleAlignmentAndNameButton() {
            const bubble = createTemporaryObject(bubbleComponent, stage, { isUnnamedVoice: true })
            const slot = findChild(bubble, "nameButtonSlot")
            verify(slot.active)
            const text = findChild(bubble, "passageText")
            compare(text.horizontalAlignment, Text.AlignLeft)
            bubble.isRightToLeft = true
            compare(text.horizontalAlignment, Text.AlignRight)
            bubble.isUnnamedVoice = false
            verify(!slot.active)
            bubble.isUnnamedVoice = true
            bubble.speakerId = ""
            verify(!slot.active)
            compare(bubble.topPadding, 12)
            bubble.startsTurn = false
            compare(bubble.topPadding, 0)
        }

        function test_placeholderTextAndPulse() {
            const placeholder = createTemporaryObject(placeholderComponent, stage, { preparing: true, problem: "No sound" })
            compare(placeholder.message, "No sound")
            verify(findChild(placeholder, "problemSymbol") !== null)
            placeholder.problem = ""
            compare(placeholder.message, VeltoStrings.text("mac.meeting.workspace.preparing_model"))
            const symbol = findChild(placeholder, "waveformSymbol")
            verify(symbol.pulses)
            AccessibilitySettings.reduceMotion = true
            verify(!symbol.pulses)
            compare(symbol.opacity, 1)
            AccessibilitySettings.followDesktop()
            placeholder.preparing = false
            placeholder.voiceNote = true
            compare(placeholder.message, VeltoStrings.text("mac.meeting.workspace.listening_to_you"))
        }

        function test_longNoticeWrapsInFull() {
            const notice = createTemporaryObject(noticeComponent, stage, {
                text: "Transcription stopped: the on-device speech model isn't downloaded, so nothing more is transcribed for now." })
            const text = findChild(notice, "noticeText")
            verify(text.lineCount > 2)
            verify(!text.truncated)
            verify(notice.height >= text.height)
        }
    }
}
