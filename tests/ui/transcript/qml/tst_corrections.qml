import QtQuick
import QtTest
import Velto.Kit
import Velto.Transcript
import Velto.Testing
import Velto.Transcript.Previews

Item {
    id: stage
    width: 800
    height: 700
    visible: true

    Component { id: sampleComponent; CorrectionSample { } }
    Component { id: passageComponent; CorrectableTranscriptPassage { width: 760 } }
    Component { id: lineComponent; CorrectableTranscriptLine { width: 700 } }
    Component { id: pickerComponent; PeoplePicker { } }

    TestCase {
        name: "Corrections"
        when: windowShown

        function sample(setup) { return createTemporaryObject(sampleComponent, stage, setup) }
        function passage(setup) {
            const s = sample(setup)
            const view = createTemporaryObject(passageComponent, stage, { model: s.passage })
            waitForRendering(view)
            return { sample: s, view: view, model: s.passage }
        }
        function find(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        function itemIndex(model, title) {
            const items = model.speakerMenu.items
            for (let i = 0; i < items.length; ++i) if (items[i].title === title) return i
            return -1
        }

        function test_loads_data() {
            const rows = []
            for (const speaker of ["room", "me", "named"])
                for (const canCorrect of [true, false])
                    rows.push({ tag: speaker + (canCorrect ? " correctable" : " locked"), speaker: speaker, canCorrect: canCorrect })
            return rows
        }
        function test_loads(data) {
            const p = passage({ speaker: data.speaker, canCorrect: data.canCorrect, edited: true })
            compare(find(p.view, "speakerMenu").visible, data.canCorrect)
            compare(find(p.view, "speakerPlain").visible, !data.canCorrect)
            compare(find(p.view, "passageNameSpeaker").visible, data.canCorrect && data.speaker === "room")
            compare(findChild(p.view, "passageFix") !== null, data.canCorrect)
            verify(find(p.view, "passageEdited").visible)
            VeltoTest.verifyAccessible(p.view)

            const line = createTemporaryObject(lineComponent, stage, { model: p.sample.line })
            waitForRendering(line)
            verify(find(line, "speakerMenu").visible)
            compare(find(line, "lineNameSpeaker").visible, data.speaker === "room")
            verify(find(line, "linePlay").visible)
            VeltoTest.verifyAccessible(line)
        }

        function test_lockedPassageIgnoresFixButStillCopiesAndPlays() {
            const p = passage({ canCorrect: false, playable: "third" })
            find(p.view, "passageText").doubleClicked()
            verify(!p.model.isEditing)
            find(p.view, "passageAccessibleFix").Accessible.pressAction()
            verify(!p.model.isEditing)
            verify(!find(p.view, "passageEditItem").visible)
            find(p.view, "passagePlayItem").triggered()
            find(p.view, "passageCopyItem").triggered()
            compare(p.sample.log, ["play:2", "copy:" + p.model.text])
        }

        function test_doubleClickFixAndEscape() {
            const p = passage({})
            find(p.view, "passageText").doubleClicked()
            verify(p.model.isEditing)
            tryCompare(p.model.lines, "length", 3)
            waitForRendering(p.view)
            VeltoTest.verifyAccessible(p.view)
            keyClick(Qt.Key_Escape)
            verify(!p.model.isEditing)

            p.model.isHovering = true
            const fix = find(p.view, "passageFix")
            compare(fix.opacity, 1)
            mouseClick(fix)
            verify(p.model.isEditing)
            mouseClick(find(p.view, "passageDone"))
            verify(!p.model.isEditing)
            find(p.view, "passageEditItem").triggered()
            verify(p.model.isEditing)
        }

        function test_choosingAnotherSpeakerWaitsForTheStore() {
            const p = passage({ synced: true })
            const menu = find(p.view, "speakerMenu")
            verify(menu.isEnabled)
            verify(!find(p.view, "passageSaving").visible)
            p.model.speakerMenu.activate(itemIndex(p.model, VeltoStrings.text("mac.transcript.speaker_menu.others")))
            verify(p.model.isSaving)
            verify(find(p.view, "passageSaving").visible)
            verify(!menu.isEnabled)
            tryVerify(() => p.sample.heldRequests > 0)
            p.sample.answerService()
            tryCompare(p.model, "isSaving", false)
            verify(menu.isEnabled)
            verify(find(p.view, "passageFailure").visible)
            verify(p.sample.log.indexOf("changed") >= 0)
        }

        function test_choosingTheCurrentSpeakerDoesNothing() {
            const p = passage({ speaker: "me" })
            p.model.speakerMenu.activate(itemIndex(p.model, VeltoStrings.text("mac.transcript.speaker_menu.me")))
            verify(!p.model.isSaving)
            compare(p.sample.log, [])
        }

        function test_lineEditorSavesAndTheMenuItemsReachTheModel() {
            const s = sample({ edited: true })
            const line = createTemporaryObject(lineComponent, stage, { model: s.line })
            waitForRendering(line)
            verify(!s.line.isEdited)  // the first line was never edited
            find(line, "lineEditItem").triggered()
            verify(s.line.isEditing)
            verify(find(line, "lineEditor").visible)
            verify(!find(line, "linePlay").visible)
            verify(!find(line, "lineFix").visible)
            const field = find(line, "lineEditorField")
            tryVerify(() => field.activeFocus)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            verify(!find(line, "lineSave").isEnabled)
            field.insert(0, "Moved")
            verify(find(line, "lineSave").isEnabled)
            keyClick(Qt.Key_Return)
            tryCompare(s.line, "isEditing", false)
            compare(s.storedText(0), "Moved")
            compare(s.line.text, "Moved")
            verify(find(line, "lineEdited").visible)
            verify(s.line.isEdited)
            find(line, "lineRestoreItem").triggered()
            tryCompare(s.line, "text", "Let's start with the launch dates for the spring release.")
            find(line, "lineCopyItem").triggered()
            find(line, "linePlayItem").triggered()
            compare(s.log.slice(-2), ["copy:" + s.line.text, "play:0"])
        }

        function test_pickerRowsReachTheModel() {
            const s = sample({})
            s.fillPicker(false)
            const sheet = createTemporaryObject(pickerComponent, stage, { model: s.picker })
            waitForRendering(sheet)
            compare(sheet.width, 420)
            verify(find(sheet, "pickerList").parent.height >= 220)
            verify(find(sheet, "calendarSection").visible)
            VeltoTest.verifyAccessible(sheet)
            mouseClick(find(sheet, "workspaceRow:per_7"))
            tryVerify(() => s.log.indexOf("pick:Priya Raman") >= 0)
        }

        function test_sheetsFollowThePurpose() {
            const p = passage({})
            const voice = itemIndex(p.model, VeltoStrings.text("mac.transcript.speaker_menu.name_this"))
            verify(voice >= 0)
            p.model.speakerMenu.activate(voice)
            compare(p.model.pickerId, "voice-s1")
            verify(p.model.showsNamingForm)
            const someone = itemIndex(p.model, VeltoStrings.text("mac.transcript.speaker_menu.someone_else"))
            p.model.speakerMenu.activate(someone)
            compare(p.model.pickerId, "line")
            verify(p.model.peoplePicker !== null)
            p.model.peoplePicker.cancel()
            compare(p.model.pickerId, "")
        }
    }
}
