import QtQuick
import QtTest
import Velto.Kit
import Velto.Live
import Velto.Testing

// The live panel's root view over plain fixture models: surfaces and the note's focus, the
// places of the card, the pill and the status stack, reduce motion, the drag signals.
Item {
    id: stage
    width: 412
    height: 608
    visible: true

    Component {
        id: viewComponent
        MeetingCompanionView {
            width: 412
            height: 608
            layout: QtObject {
                property int activeSurface: -1
                property bool compactTooltipBelow: true
                property bool isHiddenFromShare: true
            }
            recorder: QtObject {
                property int state: 0
                property bool isPaused: false
                property bool isVoiceNote: false
            }
            surfaceCard: Component {
                Rectangle {
                    property int surface: -1
                    property bool focused: false
                    height: 200
                    color: "white"
                    TextEdit {
                        objectName: "noteEditor"
                        anchors.fill: parent
                        focus: parent.focused
                        Accessible.name: "Note"
                        Accessible.role: Accessible.EditableText
                    }
                }
            }
        }
    }

    Component {
        id: toastComponent
        Rectangle { width: 120; height: 36; color: "gray" }
    }

    TestCase {
        name: "LivePanelView"
        when: windowShown

        function make(props) {
            const view = createTemporaryObject(viewComponent, stage, props || {})
            verify(view)
            return view
        }
        function editor(view) { return findChild(view, "noteEditor") }
        function card(view) { return findChild(view, "surfaceCardSlot") }
        function capsule(view) { return findChild(view, "capsule") }
        function pill(view) { return findChild(view, "listeningOffPill") }

        function test_note_focus_after_a_short_wait() {
            const view = make({reduceMotion: true})
            view.toggleSurface(view.surfaceNote)
            compare(view.layout.activeSurface, 2)
            verify(editor(view))
            verify(!editor(view).activeFocus, "not at once")
            tryVerify(() => editor(view).activeFocus, 1000)
            compare(view.focusedSurface, view.surfaceNote)
        }

        function test_another_surface_within_the_wait_focuses_nothing() {
            const view = make({reduceMotion: true})
            view.toggleSurface(view.surfaceNote)
            wait(40)
            view.toggleSurface(view.surfaceAsk)
            wait(250)
            compare(view.focusedSurface, -1)
            verify(!editor(view).activeFocus)
        }

        function test_toggling_surfaces() {
            const view = make()
            view.toggleSurface(view.surfaceTranscript)
            view.toggleSurface(view.surfaceTranscript)
            compare(view.layout.activeSurface, -1)
            view.toggleSurface(view.surfaceAsk)
            view.toggleSurface(view.surfaceNote)
            compare(view.layout.activeSurface, 2)
        }

        function test_card_places() {
            const view = make({reduceMotion: true})
            view.layout.activeSurface = 1
            const c = card(view), k = capsule(view)
            compare(c.y - (k.y + k.height), 8, "top corner: 8 below the capsule")
            view.recorder.isPaused = true
            compare(c.y - (k.y + k.height), 52, "52 while paused")
            const p = pill(view)
            compare(c.y - (p.y + p.height), 8, "the pill sits above the card")
            view.recorder.isPaused = false
            view.layout.compactTooltipBelow = false
            compare(k.y + k.height, 608 - 18)
            compare(k.y - (c.y + c.height), 8, "bottom corner: 8 above the capsule")
        }

        function test_pill_and_tooltip_offset_while_collapsed() {
            const view = make({reduceMotion: true})
            view.recorder.isPaused = true
            const k = capsule(view), p = pill(view)
            verify(p.visible)
            compare(p.y - (k.y + k.height), 8)
            compare(p.y + p.height - (k.y + k.height), 44)
            compare(view.tooltipYOffset, 0)
            view.layout.compactTooltipBelow = false
            compare(k.y - (p.y + p.height), 8)
            compare(k.y - p.y, 44)
            compare(view.tooltipYOffset, -62)
            view.layout.activeSurface = 0
            compare(view.tooltipYOffset, 0)
        }

        function test_toast_takes_the_pills_place() {
            const view = make({reduceMotion: true})
            view.screenshotToast = toastComponent
            view.screenshotFeedback = 0
            view.recorder.isPaused = true
            const k = capsule(view), p = pill(view), t = findChild(view, "screenshotToastSlot")
            verify(t.visible)
            compare(t.y - (k.y + k.height), 8)
            compare(p.y - (t.y + t.height), 9)
            compare(p.y + p.height - (k.y + k.height), 89)
        }

        function test_live_meeting() {
            const view = make()
            const cases = [[0, false, true], [3, false, true], [4, false, true], [2, false, false], [1, false, false],
                           [0, true, false]]
            for (const c of cases) {
                view.recorder.state = c[0]
                view.recorder.isVoiceNote = c[1]
                compare(view.hasLiveMeeting, c[2], "state " + c[0] + " voice note " + c[1])
            }
        }

        function test_reduce_motion_shows_a_surface_at_once() {
            const view = make({reduceMotion: true})
            view.layout.activeSurface = 1
            compare(card(view).scale, 1)
            compare(card(view).opacity, 1)
            const moving = make({reduceMotion: false})
            moving.layout.activeSurface = 1
            verify(card(moving).scale < 1, "the spring is under way")
            tryCompare(card(moving), "scale", 1, 1000)
        }

        function test_input_rects_follow_the_drawn_parts() {
            const view = make({reduceMotion: true})
            compare(view.inputRects.length, 1)
            view.layout.activeSurface = 1
            compare(view.inputRects.length, 2)
            view.recorder.isPaused = true
            compare(view.inputRects.length, 3)
        }

        function test_drag_from_five_points() {
            const view = make()
            const area = findChild(view, "capsuleDragArea")
            let changes = 0, ends = 0
            view.capsuleDragChanged.connect(() => changes++)
            view.capsuleDragEnded.connect(() => ends++)
            mousePress(area, 20, 20)
            mouseMove(area, 23, 20, -1, Qt.LeftButton)
            compare(changes, 0, "under 5 points")
            mouseMove(area, 30, 20, -1, Qt.LeftButton)
            verify(changes > 0)
            verify(view.draggingCapsule)
            mouseRelease(area, 30, 20)
            compare(ends, 1)
            verify(!view.draggingCapsule)
        }

        function test_accessible() {
            const view = make()
            view.recorder.isPaused = true
            VeltoTest.verifyAccessible(view)
        }
    }
}
