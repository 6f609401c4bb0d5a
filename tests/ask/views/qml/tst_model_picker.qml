import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 600
    height: 700
    visible: true

    Component { id: sampleComponent; AskSample { installs: true } }
    Component { id: pickerComponent; AskModelPicker { x: 20; y: 640 } }
    Component { id: toolsComponent; AskComposerTools { x: 20; y: 600; width: 520 } }

    TestCase {
        name: "AskModelPicker"
        when: windowShown

        function make(setup) {
            const sample = createTemporaryObject(sampleComponent, stage, setup || {})
            const picker = createTemporaryObject(pickerComponent, stage, { session: sample.session })
            return { sample: sample, picker: picker }
        }
        function open(picker) {
            mouseClick(picker.menu.trigger)
            tryVerify(() => picker.menu.isPresented)
            // The menu reloads as the popup opens; the rows are rebuilt when it is in.
            tryVerify(() => picker.model.loads >= 2 && !picker.model.busy && picker.model.rows.length > 0)
            wait(50)
        }
        function row(picker, id) {
            const list = findChild(picker.menu.panel.contentItem, "askModelPickerList")
            for (let i = 0; i < list.contentItem.children.length; ++i)
                if (list.contentItem.children[i].objectName === "askModelRow." + id) return list.contentItem.children[i]
            return null
        }

        function test_noMenuAndNoModelAskToChoose() {
            const made = make({ menuFails: true })
            tryVerify(() => made.sample.menuRequests >= 1)
            tryVerify(() => made.picker.model.error !== "")
            compare(findChild(made.picker, "askModelPickerText").text, VeltoStrings.text("ask.model.choose"))
            verify(!findChild(made.picker, "askModelPickerLogo").visible)
            mouseClick(made.picker.menu.trigger)
            tryVerify(() => made.picker.menu.isPresented)
            tryVerify(() => made.sample.menuRequests >= 2 && !made.picker.model.busy)
            compare(made.picker.model.rows.length, 0)
            verify(findChild(made.picker.menu.panel.contentItem, "askModelPickerFootnote").visible)
            verify(findChild(made.picker.menu.panel.contentItem, "askModelPickerError").visible)
            // Retry reloads; a success clears the error and lists the rows.
            made.sample.menuFails = false
            mouseClick(findChild(made.picker.menu.panel.contentItem, "askModelPickerRetry"))
            tryVerify(() => made.picker.model.rows.length === 4)
            tryVerify(() => !findChild(made.picker.menu.panel.contentItem, "askModelPickerError").visible)
            VeltoTest.verifyAccessible(made.picker)
        }

        function test_theCurrentModelShowsWithItsLogo() {
            const made = make()
            tryCompare(findChild(made.picker, "askModelPickerText"), "text", "Claude Sonnet")
            verify(findChild(made.picker, "askModelPickerLogo").visible)
            // A combo box named by the current model, its menu by what it picks.
            compare(made.picker.menu.trigger.Accessible.role, Accessible.ComboBox)
            compare(made.picker.menu.trigger.Accessible.name, "Claude Sonnet")
            compare(made.picker.menu.trigger.Accessible.description, VeltoStrings.text("ask.model.choose"))
            compare(made.picker.model.accessibleValue, "Claude Sonnet")
        }

        function test_anUnknownModelShowsItsRawId() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const picker = createTemporaryObject(pickerComponent, stage, { session: sample.chatSession("mystery-model") })
            const made = { sample: sample, picker: picker }
            tryVerify(() => made.picker.model.rows.length === 4)
            tryCompare(findChild(made.picker, "askModelPickerText"), "text", "mystery-model")
            verify(!findChild(made.picker, "askModelPickerLogo").visible)
            verify(made.picker.model.rows.every(r => !r.selected))
        }

        function test_anUnavailableModelIsDisabledWithItsInfoMark() {
            const made = make()
            open(made.picker)
            const gemini = row(made.picker, "gemini-pro")
            verify(gemini)
            verify(!gemini.isEnabled)
            verify(findChild(gemini, "askModelRowInfo").visible)
            compare(gemini.text, "Gemini Pro. This model cannot read one of the attached files.")
            const gpt = row(made.picker, "gpt-4o")
            verify(gpt.isEnabled)
            verify(!findChild(gpt, "askModelRowInfo").visible)
            compare(gpt.text, "GPT-4o. Answers more slowly today.")
            verify(findChild(row(made.picker, "claude-sonnet"), "askModelRowSelected").visible)
            mouseClick(gemini)
            wait(50)
            compare(findChild(made.picker, "askModelPickerText").text, "Claude Sonnet")
        }

        function test_aChoiceClosesUnlessAnErrorFollows() {
            const made = make()
            open(made.picker)
            mouseClick(row(made.picker, "fails"))
            tryVerify(() => made.picker.model.error !== "")
            verify(made.picker.menu.isPresented)
            verify(findChild(made.picker.menu.panel.contentItem, "askModelPickerError").visible)
            compare(findChild(made.picker, "askModelPickerText").text, "Claude Sonnet")
            mouseClick(row(made.picker, "gpt-4o"))
            tryVerify(() => !made.picker.menu.isPresented)
            tryCompare(findChild(made.picker, "askModelPickerText"), "text", "GPT-4o")
        }

        function test_aNewReadyAttachmentReloadsTheMenu() {
            const made = make()
            tryVerify(() => made.picker.model.loads === 1)
            made.sample.attach("slow-notes.txt")
            tryVerify(() => !made.picker.menu.trigger.isEnabled)
            wait(50)
            compare(made.picker.model.loads, 1)
            made.sample.attach("Budget.csv")
            tryVerify(() => made.picker.model.loads === 2)
        }

        function test_theSendButtonStopsWhileAsking() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const tools = createTemporaryObject(toolsComponent, stage, { session: sample.session, showsDictation: true })
            let sends = 0
            tools.send.connect(() => { sends += 1 })
            const send = findChild(tools, "askSendButton")
            compare(send.systemName, "arrow.up")
            verify(!send.isEnabled)
            sample.session.draft = "   \n "
            verify(!send.isEnabled)
            sample.ask()
            tryCompare(send, "systemName", "stop.fill")
            compare(send.accessibleName, VeltoStrings.text("mac.chat.stop"))
            verify(send.isEnabled)
            verify(!findChild(tools, "askAttachButton").isEnabled)
            mouseClick(send)
            compare(sends, 1)
            sample.endAsking()
            tryCompare(send, "systemName", "arrow.up")
            VeltoTest.verifyAccessible(tools)
        }
    }
}
