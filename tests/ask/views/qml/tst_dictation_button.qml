import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 600
    height: 400
    visible: true

    Component { id: sampleComponent; AskSample { } }
    Component {
        id: buttonComponent
        AskDictationButton { }
    }

    TestCase {
        name: "AskDictationButton"
        when: windowShown

        function make(sample, session) {
            const button = createTemporaryObject(buttonComponent, stage, { session: session || sample.session,
                                                                            dictation: sample.dictation })
            waitForRendering(button)
            return button
        }

        function test_idleStartsAndListeningStops() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const button = make(sample)
            compare(button.form, "idle")
            const mic = findChild(button, "askDictationMic")
            verify(mic.visible)
            compare(mic.accessibleName, VeltoStrings.text("mac.ask.dictation.start"))
            verify(!findChild(button, "askDictationListening").visible)
            VeltoTest.verifyAccessible(button)

            mouseClick(mic)
            tryCompare(button, "form", "listening")
            verify(findChild(button, "askDictationListening").visible)
            verify(findChild(button, "askDictationHalo").visible)
            compare(mic.accessibleName, VeltoStrings.text("mac.ask.dictation.stop"))
            compare(findChild(button, "askDictationListening").lineCount, 1)

            mouseClick(mic)
            tryCompare(button, "form", "idle")
            verify(!findChild(button, "askDictationHalo").visible)
        }

        function test_inACallTheHelpNamesTheMeetingsMicrophone() {
            const sample = createTemporaryObject(sampleComponent, stage, { microphoneKind: 2 })
            const button = make(sample)
            compare(button.form, "idle")
            compare(button.help, VeltoStrings.text("mac.ask.dictation.start_in_meeting"))
            compare(findChild(button, "askDictationMic").accessibleName, VeltoStrings.text("mac.ask.dictation.start"))
        }

        function test_typingOnlyMarkForEachReason() {
            const sample = createTemporaryObject(sampleComponent, stage, { microphoneKind: 0, microphoneReason: 1 })
            const button = make(sample)
            const keys = ["", "mac.ask.dictation.typing_only.in_person", "mac.ask.dictation.typing_only.voice_note",
                          "mac.ask.dictation.typing_only.no_call_audio", "mac.ask.dictation.typing_only.paused",
                          "mac.ask.dictation.typing_only.muted", "mac.ask.dictation.typing_only.busy"]
            for (let reason = 1; reason <= 6; ++reason) {
                sample.microphoneReason = reason
                compare(button.form, "typingOnly")
                const mark = findChild(button, "askDictationTypingOnly")
                verify(mark.visible)
                verify(!findChild(button, "askDictationMic").visible)
                compare(button.reasonText, VeltoStrings.text(keys[reason]))
                verify(button.reasonText !== "")
                compare(mark.Accessible.name, AskEnvironment.formatText("mac.ask.dictation.unavailable_a11y", button.reasonText))
                verify(mark.width >= 44 && mark.height >= 44)
            }
            // The mark does nothing when clicked.
            mouseClick(findChild(button, "askDictationTypingOnly"))
            wait(20)
            verify(!sample.dictation.isListening)
            verify(!sample.dictation.isStarting)
        }

        function test_twoButtonsOfOneSessionBothListenAndEitherStops() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const first = make(sample)
            const second = make(sample)
            second.y = 60
            mouseClick(findChild(first, "askDictationMic"))
            tryCompare(first, "form", "listening")
            compare(second.form, "listening")
            mouseClick(findChild(second, "askDictationMic"))
            tryCompare(first, "form", "idle")
            compare(second.form, "idle")

            // Only the button that started the run stops it by going away.
            mouseClick(findChild(first, "askDictationMic"))
            tryCompare(first, "form", "listening")
            second.destroy()
            wait(20)
            verify(sample.dictation.isListening)
            first.destroy()
            tryVerify(() => !sample.dictation.isListening)
        }

        function test_anotherSessionsRunShowsIdleAndAPressMovesIt() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const mine = make(sample)
            sample.listen(sample.other, AskEnvironment.newOwnerId())
            tryVerify(() => sample.dictation.isListening)
            compare(mine.form, "idle")
            mouseClick(findChild(mine, "askDictationMic"))
            tryCompare(mine, "form", "listening")
            verify(sample.dictation.session === sample.session)
        }

        function test_anotherSessionStopsTheRunItStarted() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const button = make(sample)
            mouseClick(findChild(button, "askDictationMic"))
            tryCompare(button, "form", "listening")
            button.session = sample.other
            tryVerify(() => !sample.dictation.isListening)
            compare(button.form, "idle")
        }

        function test_askingDisablesAndDetaches() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const button = make(sample)
            mouseClick(findChild(button, "askDictationMic"))
            tryCompare(button, "form", "listening")
            sample.ask()
            tryVerify(() => button.asking)
            tryVerify(() => !sample.dictation.isListening)
            const mic = findChild(button, "askDictationMic")
            verify(!mic.isEnabled)
            mouseClick(mic)
            wait(20)
            verify(!sample.dictation.isListening)
            sample.endAsking()
            tryVerify(() => !button.asking)
            verify(mic.isEnabled)
        }

        function test_haloIsStillUnderReduceMotion() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const button = make(sample)
            AccessibilitySettings.reduceMotion = true
            mouseClick(findChild(button, "askDictationMic"))
            tryCompare(button, "form", "listening")
            const halo = findChild(button, "askDictationHalo")
            compare(halo.width, 28)
            compare(halo.scale, 1.0)
            wait(300)
            compare(halo.scale, 1.0)
            AccessibilitySettings.reduceMotion = false
            wait(300)
            verify(halo.scale >= 0.86 && halo.scale <= 1.08)
            verify(halo.scale !== 1.0)
            AccessibilitySettings.followDesktop()
        }
    }
}
