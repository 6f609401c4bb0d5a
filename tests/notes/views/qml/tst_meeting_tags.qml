import QtQuick
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Testing
import Velto.Notes.Previews

Item {
    id: stage
    width: 500
    height: 400
    visible: true

    Component { id: sampleComponent; MeetingTagsSample { } }
    Component { id: rowComponent; MeetingTagsRow { width: 300 } }

    TestCase {
        name: "MeetingTagsRow"
        when: windowShown

        function makeRow(setup) {
            const sample = createTemporaryObject(sampleComponent, stage, setup)
            const row = createTemporaryObject(rowComponent, stage, { model: sample.model })
            waitForRendering(row)
            return row
        }
        function find(row, name) { return findChild(row, name) }

        function test_states_data() {
            return [
                { tag: "empty", setup: { emptyTopics: true }, chips: 0, line: "mac.notes_writer.no_topics", suggest: true },
                { tag: "chips", setup: { tagNames: ["Roadmap", "Budget"] }, chips: 2, line: "", suggest: false },
                { tag: "problem", setup: { tagNames: ["Roadmap"], writerProblem: "Failed" }, chips: 1, line: "Failed", suggest: true },
            ]
        }
        function test_states(data) {
            const row = makeRow(data.setup)
            compare(row.model.tags.length, data.chips)
            const line = find(row, "tagsLine")
            compare(line.visible, data.line !== "")
            if (data.line !== "")
                compare(line.text, data.line.startsWith("mac.") ? VeltoStrings.text(data.line) : data.line)
            compare(find(row, "suggestTags").visible, data.suggest)
            verify(find(row, "addTag").visible)
        }

        // Chips, then the add and suggest buttons, 6 apart from x = 0; the chip's trailing padding
        // is 2 where removing is allowed, the undo window included.
        function test_flowPositions_data() {
            return [
                { tag: "no chips", setup: { emptyTopics: true } },
                { tag: "one chip", setup: { tagNames: ["Roadmap"] } },
                { tag: "two chips", setup: { tagNames: ["Roadmap", "Budget"] } },
                { tag: "waiting for undo", setup: { tagNames: ["Roadmap"], removalWaiting: true } },
            ]
        }
        function test_flowPositions(data) {
            const row = makeRow(data.setup)
            let x = 0
            for (const tag of row.model.tags) {
                const chip = find(row, "chip:" + tag.name)
                compare(chip.x, x, tag.name)
                compare(chip.y, 0)
                compare(chip.width, find(chip, "chipContent").implicitWidth + 10 + 2, tag.name + " padding")
                x += chip.width + 6
            }
            const add = find(row, "addTag")
            compare(add.x, x, "add button")
            compare(add.y, 0)
            const suggest = find(row, "suggestTags")
            if (suggest.visible) compare(suggest.x, x + add.width + 6, "suggest button")
        }

        function test_pendingRemovalShowsUndoAndUndoRestores() {
            const row = makeRow({ tagNames: ["Roadmap"], removalWaiting: true })
            const chip = find(row, "chip:Roadmap")
            verify(find(chip, "undo").visible)
            verify(!find(chip, "remove").visible)
            find(chip, "undo").clicked()
            tryCompare(row.model.tags[0], "pending", false)
            verify(find(find(row, "chip:Roadmap"), "remove").visible)
        }

        function test_removeButtonSchedules() {
            const row = makeRow({ tagNames: ["Roadmap"] })
            const remove = find(find(row, "chip:Roadmap"), "remove")
            compare(remove.Accessible.name, AppStrings.tagsChipRemoveAccessibility("Roadmap"))
            remove.clicked()
            compare(row.model.tags[0].pending, true)
            row.model.undoRemoval("Roadmap")
        }

        function test_addAlertReachesTheModel() {
            const row = makeRow({ tagNames: [] })
            find(row, "addTag").clicked()
            compare(row.model.adding, true)
            const alert = find(row, "addAlert")
            tryCompare(alert, "opened", true)
            row.model.newName = "Launch"
            find(alert.contentItem, "confirmAdd").clicked()
            tryCompare(row.model.tags, "length", 1)
            compare(row.model.tags[0].name, "Launch")
            compare(row.model.adding, false)
        }

        function test_suggestReachesTheModel() {
            const row = makeRow({ tagNames: [] })
            find(row, "suggestTags").clicked()
            // The stand-in note writer refuses; the row shows its failure.
            tryVerify(function() { return find(row, "tagsLine").text === VeltoStrings.text("mac.notes_writer.tags_failed") })
            compare(row.model.busy, false)
        }
    }
}
