import QtQuick
import QtTest
import Velto.Kit
import Velto.Live
import Velto.Testing
import Velto.Live.Previews

// The panel's capsule controls, status items and surfaces over fixture models, and the settings
// window's live panel rows over the attached layout.
Item {
    id: stage
    width: 640
    height: 640
    visible: true

    Component {
        id: capsuleStage
        PanelCapsuleStage { width: 412; height: 420 }
    }
    Component {
        id: rowsComponent
        Column {
            width: 600
            spacing: 10
            LivePanelCornerRow { objectName: "cornerRow"; width: parent.width; reduceMotion: true }
            LivePanelShareRow {}
            LivePanelShortcutsRow { objectName: "shortcutsRow"; width: parent.width }
            SettingsShortcutKeycapsRow {
                objectName: "moveRow"
                width: parent.width
                title: "Move the panel"
                keycaps: ["⌥", "⌘", "←", "↑", "→", "↓"]
            }
        }
    }

    TestCase {
        name: "LivePanelControls"
        when: windowShown

        function make(component, props) {
            const item = createTemporaryObject(component, stage, props || {})
            verify(item)
            waitForRendering(item)
            return item
        }

        function test_capsule_row_names_every_control() {
            const s = make(capsuleStage)
            for (const name of ["capsuleAsk", "capsuleTranscript", "capsuleNote", "capsuleRecordAudio",
                                "capsuleScreenshot", "capsulePause", "capsuleFinish"])
                verify(findChild(s, name), name)
            verify(!findChild(s, "capsuleShare"), "no share control on this desktop")
            compare(findChild(s, "capsulePause").Accessible.name, VeltoStrings.text("mac.panel.capsule.stop_listening"))
            VeltoTest.verifyAccessible(s)
        }

        function test_disabled_controls_take_no_action() {
            const s = make(capsuleStage)
            s.capsule.live = false
            const finish = findChild(s, "capsuleFinish")
            verify(!finish.isEnabled)
            compare(finish.opacity, 0.45)
            verify(findChild(s, "capsuleAsk").isEnabled)
            compare(findChild(s, "capsuleFinish").tooltip.xOffset, -12)
        }

        function test_ask_button_toggles_the_surface() {
            const s = make(capsuleStage)
            mouseClick(findChild(s, "capsuleAsk"))
            compare(s.surface, -1, "the stage's own value is not written")
            const view = findChild(s, "meetingCompanionView")
            compare(view.activeSurface, 0)
        }

        function test_toast_shows_saved_and_failed() {
            const s = make(capsuleStage)
            verify(!findChild(s, "screenshotToast"))
            s.capsule.screenshotFeedback = 0
            const toast = findChild(s, "screenshotToast")
            verify(toast)
            verify(findChild(toast, "toastPlaceholder").visible, "a saved screenshot without a file shows the placeholder")
            verify(!findChild(toast, "toastFailure").visible)
            s.capsule.screenshotFeedback = 1
            verify(findChild(toast, "toastFailure").visible)
            verify(!findChild(toast, "toastPreview").visible)
            compare(findChild(s, "capsuleScreenshot").tooltipActive, false, "no tooltip over a toast")
        }

        function test_pill_while_paused() {
            const s = make(capsuleStage)
            s.recorder.isPaused = true
            const pill = findChild(s, "listeningOffPillContent")
            verify(pill)
            verify(pill.Accessible.ignored)
            compare(pill.height, 36)
        }

        function test_surface_padding_and_ask_content() {
            const s = make(capsuleStage, { surface: 0 })
            const ask = Qt.createQmlObject("import Velto.Live.Previews; PanelFakeAsk { content: 3; text: 'Local'; showsAssistButton: true; problem: 'Busy' }", s)
            s.ask = ask
            waitForRendering(s)
            const card = findChild(s, "surfaceCard")
            compare(card.padding, 6)
            verify(findChild(card, "askAssistButton").visible)
            verify(findChild(card, "askProblem").visible)
            ask.showsAssistButton = false
            verify(!findChild(card, "askAssistButton").visible)
            ask.content = 2
            verify(findChild(card, "askSectionPlaceholder"), "the Ask section's place")
            VeltoTest.verifyAccessible(s)
        }

        function test_assist_button_forms() {
            const s = make(capsuleStage, { surface: 0 })
            const ask = Qt.createQmlObject("import Velto.Live.Previews; PanelFakeAsk { content: 3; showsAssistButton: true; assistForm: 2; assistTitle: 'Turn on' }", s)
            s.ask = ask
            waitForRendering(s)
            const button = findChild(s, "askAssistButton")
            verify(findChild(button, "assistTurnOn").visible)
            ask.assistForm = 0
            verify(!findChild(button, "assistTurnOn").visible)
            verify(findChild(button, "assistLabel").visible)
            ask.assistForm = 1
            verify(findChild(button, "assistLabel").visible)
            verify(!button.dialog.visible)
        }

        function test_note_surface_placeholder_and_readonly() {
            const s = make(capsuleStage, { surface: 2 })
            const workspace = Qt.createQmlObject("import QtQuick; QtObject { property string noteDraft; property var recorder }", s)
            workspace.recorder = s.recorder
            s.workspace = workspace
            waitForRendering(s)
            const card = findChild(s, "surfaceCard")
            compare(card.padding, 14)
            const editor = findChild(card, "noteEditor")
            verify(findChild(card, "notePlaceholder").visible)
            verify(editor.enabled)
            editor.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(workspace.noteDraft, "a")
            verify(!findChild(card, "notePlaceholder").visible)
            s.recorder.state = 4
            verify(!editor.enabled, "read-only while finishing")
            verify(!findChild(card, "noteSaveFailure").visible)
            s.recorder.noteSaveProblem = "Disk full"
            verify(findChild(card, "noteSaveFailure").visible)
            VeltoTest.verifyAccessible(s)
        }

        function test_transcript_surface() {
            const s = make(capsuleStage, { surface: 1 })
            const card = findChild(s, "surfaceCard")
            compare(card.padding, 14)
            compare(findChild(card, "transcriptSurfaceList").height, 225)
            verify(!findChild(card, "transcriptSurfaceNotice").visible)
            verify(!findChild(card, "transcriptSurfaceTransition").visible)
        }

        function test_corner_row_marks_the_chosen_corner() {
            const rows = make(rowsComponent)
            const row = findChild(rows, "cornerRow")
            mouseClick(findChild(row, "cornerChip.bottomLeft"))
            compare(LivePanelSettingsModel.corner, "bottomLeft")
            verify(findChild(row, "cornerChip.bottomLeft").selected)
            verify(findChild(row, "cornerTarget.bottomLeft").selected)
            verify(!findChild(row, "cornerTarget.topRight").selected)
            mouseClick(findChild(row, "cornerTarget.topRight"))
            compare(LivePanelSettingsModel.corner, "topRight")
            verify(findChild(row, "cornerChip.topRight").selected)
            VeltoTest.verifyAccessible(rows)
        }

        function test_narrow_row_puts_the_preview_below() {
            const rows = make(rowsComponent)
            const row = findChild(rows, "cornerRow")
            verify(row.wide)
            const preview = findChild(row, "cornerPreview")
            const chips = findChild(row, "cornerChips")
            verify(preview.x > 0)
            rows.width = 300
            verify(!row.wide)
            compare(preview.x, 0)
            verify(preview.y >= findChild(row, "cornerColumn").height)
            compare(chips.width, chips.implicitWidth, "chips unchanged")
        }

        function test_shortcut_rows_follow_the_switch() {
            const rows = make(rowsComponent)
            const move = findChild(rows, "moveRow")
            compare(move.keys, ["Alt", "Super", "←", "↑", "→", "↓"])
            compare(move.Accessible.name, "Move the panel, Alt Super ← ↑ → ↓")
            compare(move.opacity, 1)
            const toggle = findChild(rows, "livePanelShortcutsSwitch")
            mouseClick(toggle)
            verify(!LivePanelSettingsModel.shortcutsEnabled)
            compare(move.opacity, 0.45)
            compare(findChild(move, "shortcutTitle").color, VeltoTheme.current.inkTertiary)
            mouseClick(toggle)
            verify(LivePanelSettingsModel.shortcutsEnabled)
            compare(move.opacity, 1)
        }
    }
}
