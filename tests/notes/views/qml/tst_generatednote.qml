import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Fixtures
import Velto.Testing

Item {
    id: stage
    width: 900
    height: 1400
    visible: true

    Component { id: fixtureComponent; GeneratedNoteFixture { } }
    Component {
        id: viewComponent
        GeneratedNoteView {
            width: 760
            tagsRow: Component { Rectangle { objectName: "tagsStandIn"; implicitHeight: 20 } }
        }
    }
    Component { id: previewComponent; MeetingNotePreviewView { width: 600 } }

    TestCase {
        name: "GeneratedNote"
        when: windowShown

        function make(kind) {
            const fixture = createTemporaryObject(fixtureComponent, stage, { kind: kind })
            const view = createTemporaryObject(viewComponent, stage, { model: fixture.model })
            waitForRendering(view)
            return { fixture: fixture, view: view }
        }
        function row(made, id) { return findChild(made.view, "noteItem." + made.fixture.prefix + id) }
        function hover(item) {
            mouseMove(item, 20, 8)
            tryCompare(findChild(item, "itemActions"), "opacity", 1, 5000, item.objectName)
        }
        function reloadAfter(made, action) {
            const before = made.fixture.reloads
            action()
            tryVerify(() => made.fixture.reloads > before)
            wait(20)  // the rebuilt rows replace the old ones
        }

        function test_aStoredNoteShowsEveryBlock() {
            const made = make("stored")
            verify(findChild(made.view, "noteTagsRow").visible)
            verify(findChild(made.view, "noteSummary").visible)
            verify(findChild(made.view, "editSummary").visible)
            verify(findChild(made.view, "addNoteItemForm").visible)
            verify(findChild(made.view, "noteFollowUp").visible)
            verify(findChild(made.view, "markReviewed").visible)
            verify(!findChild(made.view, "reviewedLine").visible)
            compare(findChild(made.view, "noteOverview").text, "The team went through the budget.")
            // The action item owned by "Me" reads as the user; the decision shows its date inline.
            compare(findChild(row(made, "-a1"), "ownerName").text, VeltoStrings.text("core.notes.owner.you"))
            verify(findChild(row(made, "-d1"), "itemDue").visible)
            verify(!findChild(row(made, "-a1"), "itemDue").visible)
            VeltoTest.verifyAccessible(made.view)

            reloadAfter(made, () => mouseClick(findChild(made.view, "markReviewed")))
            tryVerify(() => findChild(made.view, "reviewedLine").visible)
            verify(!findChild(made.view, "markReviewed").visible)
        }

        function test_theLandedItemIsTintedAndTheEditFieldHasOnlyItsOutline() {
            const made = make("stored")
            const ground = () => findChild(made.view, "itemGround." + made.fixture.prefix + "-d1")
            compare(ground().color, Qt.rgba(0, 0, 0, 0))
            made.fixture.landOn(made.fixture.prefix + "-d1")
            const accent = VeltoTheme.current.accent
            fuzzyCompare(ground().color.a, 0.12, 0.01)
            compare(Qt.rgba(ground().color.r, ground().color.g, ground().color.b, 1), Qt.rgba(accent.r, accent.g, accent.b, 1))
            compare(findChild(made.view, "itemGround." + made.fixture.prefix + "-k1").color, Qt.rgba(0, 0, 0, 0))
            made.fixture.landOn("no-such-item")
            compare(ground().color, Qt.rgba(0, 0, 0, 0))

            mouseClick(findChild(made.view, "editSummary"))
            const field = findChild(made.view, "summaryField")
            const fieldGround = findChild(field, "noteEditFieldGround")
            compare(fieldGround.radius, 8)
            compare(fieldGround.color, VeltoTheme.current.surface)
            compare(fieldGround.border.width, 1)
            compare(fieldGround.border.color, VeltoTheme.current.outline)
            compare(field.leftPadding, 12)
            compare(field.topPadding, 10)
            compare(field.font.letterSpacing, 0)
            compare(field.lineSpacing.appliedSpacing(), 7)
        }

        function test_aDraftHasNoReviewEditOrAddForm() {
            const made = make("draft")
            verify(!findChild(made.view, "noteTagsRow").visible)
            verify(!findChild(made.view, "noteReview").visible)
            verify(!findChild(made.view, "editSummary").visible)
            verify(!findChild(made.view, "addNoteItemForm").visible)
            verify(!findChild(made.view, "noteTemplateBar").visible)
            verify(!findChild(row(made, "-k1"), "itemActions").visible)
            verify(!findChild(row(made, "-a1"), "doneToggle").isEnabled)
        }

        function test_aVoiceNoteHasNoTagsRow() {
            const made = make("voice")
            verify(!findChild(made.view, "noteTagsRow").visible)
            verify(findChild(made.view, "noteReview").visible)
        }

        function test_summaryEditAndCancel() {
            const made = make("stored")
            mouseClick(findChild(made.view, "editSummary"))
            const field = findChild(made.view, "summaryField")
            verify(field.visible)
            compare(field.text, "The team went through the budget.")
            verify(!findChild(made.view, "editSummary").visible)
            field.text = "Changed, then left"
            mouseClick(findChild(made.view, "summaryCancel"))
            verify(!field.visible)
            compare(made.fixture.storedOverview(), "The team went through the budget.")

            mouseClick(findChild(made.view, "editSummary"))
            compare(field.text, "The team went through the budget.")  // the draft starts again
            field.text = "  The budget holds.  "
            reloadAfter(made, () => mouseClick(findChild(made.view, "summarySave")))
            compare(made.fixture.storedOverview(), "The budget holds.")
            tryCompare(findChild(made.view, "noteOverview"), "text", "The budget holds.")
        }

        function test_hoverShowsTheRowButtons() {
            const made = make("stored")
            const item = row(made, "-k1")
            const actions = findChild(item, "itemActions")
            compare(actions.opacity, 0)
            verify(!findChild(item, "rewordButton").isEnabled)
            hover(item)
            verify(findChild(item, "rewordButton").isEnabled)
            mouseMove(stage, 880, 1380)
            tryCompare(actions, "opacity", 0)
        }

        function test_rewordRemoveAndDoneReachTheirModels() {
            const made = make("stored")
            const item = row(made, "-k1")
            hover(item)
            mouseClick(findChild(item, "rewordButton"))
            const field = findChild(item, "rewordField")
            verify(field.visible)
            compare(field.text, "The budget is on track.")
            field.text = "The budget is on track for Q3."
            reloadAfter(made, () => mouseClick(findChild(item, "rewordSave")))
            compare(made.fixture.storedItem(made.fixture.prefix + "-k1").text, "The budget is on track for Q3.")

            const count = made.fixture.storedItemCount()
            const decision = row(made, "-d1")
            hover(decision)
            reloadAfter(made, () => mouseClick(findChild(decision, "removeButton")))
            compare(made.fixture.storedItemCount(), count - 1)
            tryVerify(() => row(made, "-d1") === null)

            const action = row(made, "-a1")
            reloadAfter(made, () => mouseClick(findChild(action, "doneToggle")))
            verify(made.fixture.storedItem(made.fixture.prefix + "-a1").isDone)
            tryCompare(findChild(row(made, "-a1"), "doneToggle"), "text", VeltoStrings.text("mac.home.notes.item.mark_not_done"))
        }

        // Each row's buttons and menu say which item they act on, and the summary's pencil what
        // it does: a note has many rows with the same two buttons.
        function test_theButtonsSayWhatTheyActOn() {
            const made = make("stored")
            const item = row(made, "-k1")
            const said = "The budget is on track."
            compare(findChild(item, "rewordButton").Accessible.name, "Reword this item: " + said)
            compare(findChild(item, "removeButton").Accessible.name, "Remove this item: " + said)
            compare(findChild(made.view, "editSummary").Accessible.name, VeltoStrings.text("mac.home.notes.edit_summary"))
            item.forceActiveFocus()
            keyClick(Qt.Key_Menu)
            tryVerify(() => item.actionMenu !== null && item.actionMenu.opened)
            compare(item.actionMenu.itemAt(0).text, "Reword this item: " + said)
            compare(item.actionMenu.itemAt(1).text, "Remove this item: " + said)
            item.actionMenu.close()
        }

        // The keyboard's and the screen reader's way to reword and remove: the row's menu.
        function test_theRowsMenuRewordsAndRemoves() {
            const made = make("stored")
            const item = row(made, "-k1")
            item.forceActiveFocus()
            keyClick(Qt.Key_Menu)
            tryVerify(() => item.actionMenu !== null && item.actionMenu.opened)
            compare(item.actionMenu.count, 2)
            mouseClick(item.actionMenu.itemAt(0))
            tryVerify(() => !item.actionMenu.opened)
            const field = findChild(item, "rewordField")
            verify(field !== null && field.visible)
            tryVerify(() => field.activeFocus, 2000, "the reword field takes the keyboard")
            compare(field.text, "The budget is on track.")
            mouseClick(findChild(item, "rewordCancel"))
            tryVerify(() => findChild(item, "rewordField") === null)

            const count = made.fixture.storedItemCount()
            const decision = row(made, "-d1")
            decision.forceActiveFocus()
            keyClick(Qt.Key_Menu)
            tryVerify(() => decision.actionMenu !== null && decision.actionMenu.opened)
            reloadAfter(made, () => mouseClick(decision.actionMenu.itemAt(1)))
            compare(made.fixture.storedItemCount(), count - 1)
            tryVerify(() => row(made, "-d1") === null)
        }

        // The edited text starts where the item's text stood: the field is moved back by its
        // inner padding, its buttons with it; the marker and the owner line stay where they were.
        function test_theRewordEditorsTextStartsWhereTheItemsTextStood_data() {
            return [{ tag: "key point", id: "-k1", marker: "itemDot" }, { tag: "action item", id: "-a1", marker: "doneToggle" }]
        }
        function test_theRewordEditorsTextStartsWhereTheItemsTextStood(data) {
            const made = make("stored")
            const item = row(made, data.id)
            const text = findChild(item, "itemText")
            const textX = text.mapToItem(item, 0, 0).x
            const markerX = findChild(item, data.marker).mapToItem(item, 0, 0).x
            const owner = findChild(item, "ownerAndDue")
            const ownerX = owner.mapToItem(item, 0, 0).x
            hover(item)
            mouseClick(findChild(item, "rewordButton"))
            const field = findChild(item, "rewordField")
            verify(field.visible)
            // The field lays out its text on a later frame; under load that can be after the
            // first rendering of the row.
            tryVerify(() => Math.abs(field.mapToItem(item, field.leftPadding, 0).x - textX) < 0.5, 5000,
                      "the edited text starts at " + textX)
            tryVerify(() => Math.abs(field.positionToRectangle(0).x - field.leftPadding) < 0.5, 5000,
                      "the field's first character sits at its padding")
            compare(findChild(item, "rewordSave").mapToItem(item, 0, 0).x, field.mapToItem(item, 0, 0).x)
            compare(findChild(item, data.marker).mapToItem(item, 0, 0).x, markerX)
            compare(owner.mapToItem(item, 0, 0).x, ownerX)
            verify(field.mapToItem(item, field.width, 0).x <= item.width)
            mouseClick(findChild(item, "rewordCancel"))
        }

        function test_ownerEditorOpensWithTheStoredOwnerAndAWeekOn() {
            const made = make("stored")
            const owner = findChild(row(made, "-a1"), "ownerAndDue")
            mouseClick(findChild(owner, "ownerButton"))
            tryVerify(() => owner.editor.opened)
            compare(owner.owner, "Me")
            verify(!owner.hasDue)
            const week = new Date()
            week.setDate(week.getDate() + 7)
            compare(owner.dayText(owner.due), owner.dayText(week))
            const field = owner.ownerField
            compare(field.text, "Me")
            tryVerify(() => field.activeFocus, 2000, "the owner field takes the keyboard as the editor opens")
            owner.dueSwitch.toggle()
            owner.dueSwitch.toggled()
            verify(owner.duePicker.visible)
            field.forceActiveFocus()
            field.text = "Dana"
            field.textEdited()
            const weekText = owner.dayText(week)
            reloadAfter(made, () => keyClick(Qt.Key_Return))
            const stored = made.fixture.storedItem(made.fixture.prefix + "-a1")
            compare(stored.ownerName, "Dana")
            compare(stored.due, weekText)
            tryCompare(findChild(row(made, "-a1"), "ownerName"), "text", "Dana")
        }

        function test_addFormAlwaysReopensAsANote() {
            const made = make("stored")
            const form = findChild(made.view, "addNoteItemForm")
            mouseClick(findChild(form, "addItemOpen"))
            verify(findChild(form, "addItemComposer").visible)
            const kind = findChild(form, "addItemKind")
            mouseClick(findChild(kind, "segment1"))
            compare(form.kind, "action_item")
            compare(findChild(form, "addItemAdd").text, VeltoStrings.text("mac.home.notes.add.action"))
            verify(!findChild(form, "addItemAdd").isEnabled)
            mouseClick(findChild(form, "addItemCancel"))
            mouseClick(findChild(form, "addItemOpen"))
            compare(form.kind, "key_point")
            compare(kind.selection, 0)
            compare(findChild(form, "addItemAdd").text, VeltoStrings.text("mac.home.notes.add.note"))

            findChild(form, "addItemText").text = "  \n "
            verify(!findChild(form, "addItemAdd").isEnabled)
            findChild(form, "addItemText").text = "Ask finance about Q4"
            reloadAfter(made, () => mouseClick(findChild(form, "addItemAdd")))
            verify(!form.open)
            compare(made.fixture.lastItem().text, "Ask finance about Q4")
            compare(made.fixture.lastItem().kind, "key_point")
            // A note the user added shows under their own notes.
            tryVerify(() => findChild(made.view, "noteBlock.0") !== null
                      && findChild(made.view, "noteBlock.0").title === VeltoStrings.text("mac.home.notes.added_notes"))
        }

        function test_anAddThatCouldNotBeStoredReopensWithTheText() {
            const made = make("stored")
            const form = findChild(made.view, "addNoteItemForm")
            mouseClick(findChild(form, "addItemOpen"))
            mouseClick(findChild(findChild(form, "addItemKind"), "segment1"))
            findChild(form, "addItemText").text = "Call the venue"
            made.fixture.breakLocalWrites()
            ignoreWarning(/The note edit could not be stored/)
            const count = made.fixture.storedItemCount()
            reloadAfter(made, () => mouseClick(findChild(form, "addItemAdd")))
            verify(form.open)
            compare(form.text, "Call the venue")
            compare(form.kind, "action_item")
            compare(made.fixture.storedItemCount(), count)
            verify(findChild(made.view, "reviewFailure").visible)
        }

        function test_previewHeadsOnlyWhereTheSectionChanges() {
            const view = createTemporaryObject(previewComponent, stage, { preview: {
                overview: "", lines: [{ text: "One", heading: "Plan" }, { text: "Two", heading: "" },
                                      { text: "Three", heading: "Risks" }] } })
            verify(!findChild(view, "previewOverview").visible)
            verify(findChild(view, "previewHeading.0").visible)
            verify(!findChild(view, "previewHeading.1").visible)
            compare(findChild(view, "previewLine.1").text, "\u2022 Two")
            compare(findChild(view, "previewHeading.2").text, "Risks")
        }
    }
}
