import QtQuick
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 500
    visible: true

    Component { id: writeComponent; WriteNotePrompt { width: 600 } }
    Component { id: offComponent; NotesOffPrompt { width: 600 } }
    Component { id: bannerComponent; NotesOutdatedBanner { width: 600 } }

    TestCase {
        name: "NotePrompts"
        when: windowShown

        function test_writePromptWhileWritingShowsProgressNeverTheButton_data() {
            return [
                { tag: "writing, may write", isWriting: true, canWrite: true, progress: true, button: false },
                { tag: "writing, may not", isWriting: true, canWrite: false, progress: true, button: false },
                { tag: "idle, may write", isWriting: false, canWrite: true, progress: false, button: true },
                { tag: "idle, may not", isWriting: false, canWrite: false, progress: false, button: false },
            ]
        }
        function test_writePromptWhileWritingShowsProgressNeverTheButton(data) {
            const prompt = createTemporaryObject(writeComponent, stage,
                { isWriting: data.isWriting, canWrite: data.canWrite, failure: "The service is down" })
            compare(findChild(prompt, "promptWriting").visible, data.progress)
            compare(findChild(prompt, "promptEmpty").visible, !data.progress)
            compare(findChild(prompt, "writeNotesButton").visible, data.button)
            verify(findChild(prompt, "noteFailure").visible)  // in both states
            VeltoTest.verifyAccessible(prompt)
        }

        function test_writePromptButtonWrites() {
            const prompt = createTemporaryObject(writeComponent, stage, { canWrite: true })
            const spy = createTemporaryObject(signalSpyComponent, stage, { target: prompt, signalName: "write" })
            verify(!findChild(prompt, "noteFailure").visible)
            mouseClick(findChild(prompt, "writeNotesButton"))
            compare(spy.count, 1)
        }

        function test_offPromptAsksBySendsTranscriptAndOpensTheSettings_data() {
            return [
                { tag: "on this computer", sendsTranscript: true, key: "mac.settings.summaries.ask_local" },
                { tag: "in the cloud", sendsTranscript: false, key: "mac.settings.summaries.ask_cloud" },
            ]
        }
        function test_offPromptAsksBySendsTranscriptAndOpensTheSettings(data) {
            const prompt = createTemporaryObject(offComponent, stage, { canWrite: true, sendsTranscript: data.sendsTranscript })
            compare(findChild(prompt, "notesOffAsk").text, VeltoStrings.text(data.key))
            verify(!findChild(prompt, "notesOffKeptLocal").visible)
            const open = createTemporaryObject(signalSpyComponent, stage, { target: prompt, signalName: "openSettings" })
            mouseClick(findChild(prompt, "openNotesSettings"))
            compare(open.count, 1)
            const write = createTemporaryObject(signalSpyComponent, stage, { target: prompt, signalName: "write" })
            mouseClick(findChild(prompt, "writeNotesButton"))
            compare(write.count, 1)
            VeltoTest.verifyAccessible(prompt)
        }

        function test_offPromptWithoutNotesKeepsThemLocal() {
            const prompt = createTemporaryObject(offComponent, stage, { canWrite: false, failure: "No" })
            verify(findChild(prompt, "notesOffKeptLocal").visible)
            verify(!findChild(prompt, "writeNotesButton").visible)
            verify(!findChild(prompt, "openNotesSettings").visible)
            verify(!findChild(prompt, "notesOffAsk").visible)
            verify(findChild(prompt, "noteFailure").visible)
        }

        function test_bannerShowsASpinnerInPlaceOfItsButtonWhileWriting() {
            const banner = createTemporaryObject(bannerComponent, stage, { isWriting: false })
            verify(findChild(banner, "rewriteOutdated").visible)
            verify(!findChild(banner, "outdatedWriting").visible)
            const spy = createTemporaryObject(signalSpyComponent, stage, { target: banner, signalName: "rewrite" })
            mouseClick(findChild(banner, "rewriteOutdated"))
            compare(spy.count, 1)
            banner.isWriting = true
            verify(!findChild(banner, "rewriteOutdated").visible)
            verify(findChild(banner, "outdatedWriting").visible)
        }
    }

    Component { id: signalSpyComponent; SignalSpy { } }
}
