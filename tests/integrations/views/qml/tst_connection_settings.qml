import QtQuick
import QtTest
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

Item {
    id: stage
    width: 760
    height: 1400
    visible: true

    Component { id: sampleComponent; ConnectionSettingsSample { } }
    Component { id: formComponent; ConnectionSettingsView { width: 700 } }
    Component { id: pickerComponent; RemotePickerView { width: 480 } }

    TestCase {
        name: "ConnectionSettingsView"
        when: windowShown

        property var sample: null
        function makeForm(props) {
            sample = createTemporaryObject(sampleComponent, stage, props || {})
            const form = createTemporaryObject(formComponent, stage, { model: sample.model })
            waitForRendering(form)
            return form
        }
        function card(form, key) { return findChild(form, "sectionSettingsView." + key) }

        function test_groupsPickTheCards() {
            const form = makeForm()
            verify(findChild(form, "connectionSettingsGroups").visible)
            verify(card(form, "recaps"))
            verify(!card(form, "notes"))
            sample.model.selection = 1
            tryVerify(() => card(form, "notes") && !card(form, "recaps"))
        }

        function test_typingTickingAndChoosingReachTheDraft() {
            const form = makeForm()
            const recaps = card(form, "recaps")
            verify(!findChild(recaps, "sectionFooter").visible)

            const text = findChild(findChild(recaps, "fieldView.title"), "fieldText")
            text.forceActiveFocus()
            text.selectAll()
            keyClick(Qt.Key_Backspace)
            // A required text emptied after a change: its mark, the note and a disabled Save.
            tryVerify(() => findChild(recaps, "sectionFooter").visible)
            verify(findChild(findChild(recaps, "fieldView.title"), "fieldMissing").visible)
            verify(findChild(recaps, "sectionFillRequired").visible)
            verify(!findChild(recaps, "sectionSave").isEnabled)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            tryCompare(findChild(recaps, "sectionSave"), "isEnabled", true)

            mouseClick(findChild(recaps, "fieldCheckbox.transcript"))
            const included = findChild(recaps, "fieldView.include")
            tryVerify(() => included.row.ticked.indexOf("transcript") >= 0)

            mouseClick(findChild(recaps, "sectionSave"))
            tryCompare(sample, "saves", 1)
            const sent = JSON.parse(sample.lastChanges)
            compare(sent.title, "ab")
            compare(sent.include, ["summary", "actions", "transcript"])
            compare(Object.keys(sent).length, 2)
            // The refreshed connection came back: clean again.
            tryVerify(() => !findChild(recaps, "sectionFooter").visible)
        }

        function test_undoDropsTheEdits() {
            const form = makeForm({ setup: "edited" })
            const recaps = card(form, "recaps")
            verify(findChild(recaps, "sectionFooter").visible)
            mouseClick(findChild(recaps, "sectionUndo"))
            tryVerify(() => !findChild(recaps, "sectionFooter").visible)
            compare(findChild(findChild(recaps, "fieldView.title"), "fieldText").text, "Meeting recap")
        }

        function test_switchOffDisablesTheOtherRows() {
            const form = makeForm()
            const recaps = card(form, "recaps")
            const toggle = findChild(findChild(recaps, "fieldView.enabled"), "fieldSwitch")
            verify(toggle.isOn)
            mouseClick(toggle)
            tryVerify(() => !findChild(recaps, "fieldView.title").enabled)
            verify(findChild(recaps, "fieldView.enabled").enabled)
        }

        function test_notEditableShowsNoFooter() {
            const form = makeForm({ editable: false, setup: "edited" })
            const recaps = card(form, "recaps")
            verify(!findChild(recaps, "sectionFooter").visible)
            verify(!findChild(recaps, "fieldView.title").enabled)
        }

        function test_infoFieldShowsItsOption() {
            const form = makeForm()
            const info = findChild(card(form, "recaps"), "infoFieldView.workspace")
            verify(info.visible)
            compare(findChild(info, "infoFieldValue").text, "Acme Inc.")
            verify(info.linked)
        }

        function test_remoteFieldChoosesFromThePanel() {
            const form = makeForm()
            const channel = findChild(card(form, "recaps"), "fieldView.channel")
            mouseClick(findChild(channel, "remotePickerToggle"))
            tryVerify(() => findChild(channel, "remotePickerResult.design") !== null)
            waitForRendering(form)
            mouseClick(findChild(channel, "remotePickerResult.design"))
            // A single pick closes the panel and the draft holds the new option.
            tryVerify(() => !findChild(channel, "remotePickerPanel").visible)
            verify(findChild(channel, "remotePickerChip.design"))
            verify(findChild(card(form, "recaps"), "sectionFooter").visible)
        }
    }

    TestCase {
        name: "RemotePickerView"
        when: windowShown

        function makePicker(state) {
            const sample = createTemporaryObject(sampleComponent, stage, { pickerState: state })
            const picker = createTemporaryObject(pickerComponent, stage, { model: sample.picker })
            waitForRendering(picker)
            return picker
        }

        function test_states_data() {
            return [
                { tag: "closed", panel: false },
                { tag: "loading", panel: true, loading: true },
                { tag: "failed", panel: true, failed: true },
                { tag: "open", panel: true, results: true, more: true },
            ]
        }
        function test_states(data) {
            const picker = makePicker(data.tag)
            compare(findChild(picker, "remotePickerPanel").visible, data.panel)
            if (!data.panel) return
            compare(findChild(picker, "remotePickerLoading").visible, !!data.loading)
            compare(findChild(picker, "remotePickerFailed").visible, !!data.failed)
            compare(findChild(picker, "remotePickerResults").visible, !!data.results)
            compare(findChild(picker, "remotePickerMore").visible, !!data.more)
        }

        function test_typingSearchesAndChipsComeAndGo() {
            const picker = makePicker("open")
            const search = findChild(picker, "remotePickerSearch")
            search.forceActiveFocus()
            keyClick(Qt.Key_S)
            keyClick(Qt.Key_U)
            compare(picker.model.query, "su")
            tryVerify(() => findChild(picker, "remotePickerResult.support") !== null)
            verify(!findChild(picker, "remotePickerResult.general"))
            waitForRendering(picker)
            mouseClick(findChild(picker, "remotePickerResult.support"))
            // A multiple picker stays open and appends the chip.
            verify(findChild(picker, "remotePickerPanel").visible)
            tryVerify(() => findChild(picker, "remotePickerChip.support") !== null)
            compare(picker.model.chips.map(c => c.id), ["design", "launch", "support"])
            waitForRendering(picker)
            // The chips are made anew on every change: until their row is laid out they all lie at
            // its start, where the last one would take the click.
            const design = findChild(picker, "remotePickerChip.design")
            waitForItemPolished(design.parent)
            mouseClick(findChild(design, "remotePickerRemove"))
            compare(picker.model.chips.map(c => c.id), ["launch", "support"])
        }

        function test_retryAndShowMore() {
            const failed = makePicker("failed")
            const attempt = failed.model.attempt
            mouseClick(findChild(failed, "remotePickerRetry"))
            compare(failed.model.attempt, attempt + 1)

            const open = makePicker("open")
            compare(open.model.options.length, 5)
            mouseClick(findChild(open, "remotePickerMore"))
            tryCompare(open.model.options, "length", 10)
        }

        function test_disabledHidesThePanelAndKeepsItOpen() {
            const picker = makePicker("open")
            picker.enabled = false
            verify(!findChild(picker, "remotePickerPanel").visible)
            verify(picker.model.open)
            picker.enabled = true
            verify(findChild(picker, "remotePickerPanel").visible)
        }
    }
}
