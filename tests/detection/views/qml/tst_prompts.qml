import QtQuick
import QtTest
import Velto.Kit
import Velto.Prompts
import Velto.Testing

Item {
    id: stage
    width: 800
    height: 400

    Component {
        id: offerComponent
        MeetingPromptView {
            x: 40; y: 40
            actions: PromptActions {
                shownAt: new Date(Date.now() - 5000)
                deadline: new Date(Date.now() + 40000)
                ignoreTitle: "Don't ask for Zoom"
            }
        }
    }
    Component {
        id: lateOffer
        MeetingPromptView {
            x: 40; y: 40
            actions: PromptActions {
                shownAt: new Date(Date.now() - 60000)
                deadline: new Date(Date.now() - 15000)
            }
        }
    }
    Component {
        id: endedComponent
        MeetingEndedView {
            x: 40; y: 40
            actions: PromptActions {
                shownAt: new Date(Date.now() - 2000)
                deadline: new Date(Date.now() + 18000)
            }
        }
    }
    Component {
        id: spyComponent
        SignalSpy { signalName: "answered" }
    }

    TestCase {
        name: "Prompts"
        when: windowShown

        function cleanup() { mouseMove(stage, 799, 399) }

        function answers(view) {
            return createTemporaryObject(spyComponent, stage, { target: view.actions })
        }

        function test_offerLayoutAndNames() {
            const view = createTemporaryObject(offerComponent, stage)
            compare(view.implicitWidth, 22 + 420 + 20)
            verify(VeltoTest.verifyAccessible(view))
            compare(findChild(view, "transcribeButton").Accessible.name, VeltoStrings.text("mac.detection.prompt.transcribe_a11y"))
            compare(findChild(view, "closeButton").Accessible.name, VeltoStrings.text("mac.detection.prompt.dismiss_a11y"))
            compare(findChild(view, "moreOptions").accessibleName, VeltoStrings.text("mac.detection.prompt.more_options"))
            compare(findChild(view, "offerCountdown").Accessible.name, VeltoStrings.text("mac.detection.prompt.countdown_a11y"))
            // Forced light, whatever the appearance.
            VeltoTheme.appearance = "dark"
            compare(findChild(view, "transcribeButton").palette, VeltoTheme.light)
            VeltoTheme.appearance = "system"
        }

        function test_marginHoverFadesTheCloseButtonAndLeavesTheBar() {
            const view = createTemporaryObject(offerComponent, stage)
            const close = findChild(view, "closeButton")
            const bar = view.countdown
            compare(close.opacity, 0)
            verify(bar.draining)
            const before = bar.progress
            verify(before > 0.85 && before <= 0.9)
            // The transparent margin at the bottom-right corner.
            mouseMove(view, view.width - 4, view.height - 4)
            tryCompare(view, "isHovered", true)
            compare(findChild(view, "closeFade").duration, 180)
            verify(close.opacity < 1)  // fading, not jumping
            tryCompare(close, "opacity", 1, 2000)
            verify(bar.draining)
            verify(bar.progress <= before && bar.progress > 0.8)
            mouseMove(stage, 799, 399)
            tryCompare(view, "isHovered", false)
            tryCompare(close, "opacity", 0, 2000)
        }

        function test_shownAfterItsDeadlineTheBarIsEmpty() {
            const view = createTemporaryObject(lateOffer, stage)
            compare(view.countdown.progress, 0)
            verify(!view.countdown.draining)
        }

        function test_escapeAfterAClickDismissesOnce() {
            const view = createTemporaryObject(offerComponent, stage)
            const spy = answers(view)
            mouseClick(findChild(view, "promptTitle"))
            compare(spy.count, 0)
            keyClick(Qt.Key_Escape)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "dismiss")
        }

        function test_answers_data() {
            return [
                { tag: "transcribe", control: "transcribeButton", answer: "transcribe" },
                { tag: "close", control: "closeButton", answer: "dismiss" },
                { tag: "not now", entry: "notNowEntry", answer: "dismiss" },
                { tag: "ignore", entry: "ignoreEntry", answer: "ignore" },
            ]
        }
        function test_answers(data) {
            const view = createTemporaryObject(offerComponent, stage)
            const spy = answers(view)
            if (data.control) {
                mouseClick(findChild(view, data.control))
            } else {
                const more = findChild(view, "moreOptions")
                mouseClick(more)
                tryCompare(more.panel, "visible", true)
                const entry = findChild(more.panel.contentItem, data.entry)
                waitForRendering(more.panel.contentItem)
                if (data.entry === "ignoreEntry") compare(entry.text, "Don't ask for Zoom")
                mouseClick(entry)
                compare(more.isPresented, false)
            }
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.answer)
        }

        function test_longTitleWrapsAndTheButtonsKeepTheirSize() {
            const view = createTemporaryObject(offerComponent, stage)
            const title = findChild(view, "promptTitle")
            const transcribe = findChild(view, "transcribeButton")
            const width = transcribe.width
            const height = view.implicitHeight
            compare(title.lineCount, 1)
            title.text = "Would you like Velto to take notes of this call, keep a transcript, and file both with your other meetings for later?"
            tryVerify(() => title.lineCount > 2)
            compare(transcribe.width, width)
            compare(transcribe.height, 42)
            compare(transcribe.width, transcribe.implicitWidth)
            tryVerify(() => view.implicitHeight > height)
        }

        function test_endedAnswersOnceEach_data() {
            return [ { tag: "keep", control: "keepButton" }, { tag: "stop", control: "stopButton" } ]
        }
        function test_endedAnswersOnceEach(data) {
            const view = createTemporaryObject(endedComponent, stage)
            verify(VeltoTest.verifyAccessible(view))
            const spy = answers(view)
            mouseClick(findChild(view, data.control))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.tag)
            keyClick(Qt.Key_Escape)  // the ended prompt has no shortcut
            compare(spy.count, 1)
        }
    }
}
