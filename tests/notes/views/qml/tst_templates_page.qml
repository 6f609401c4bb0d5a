import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Testing
import Velto.Notes.Previews

// The templates page over the demo templates: its groups and cards, the problem, loading and empty
// rows, the search's clear button, a row hovered and duplicating, the preview with and without
// the right to edit, the editor new and editing, and what Escape and Return reach.
Item {
    id: stage
    width: 860
    height: 900
    visible: true

    Component {
        id: frameComponent
        Item {
            id: frame
            property string setup: "seed"
            property bool holdsChanges: false
            property alias sample: sample
            property alias page: page
            width: 820
            height: 900
            TemplatesSample { id: sample; setup: frame.setup; holdsChanges: frame.holdsChanges }
            Flickable {
                anchors.fill: parent
                contentHeight: page.height + 40
                TemplatesSettingsView { id: page; x: 20; y: 20; width: 780; store: sample.store }
            }
        }
    }

    TestCase {
        name: "TemplatesPage"
        when: windowShown

        function makePage(setup, holds) {
            const frame = createTemporaryObject(frameComponent, stage, { setup: setup || "seed", holdsChanges: !!holds })
            verify(frame)
            if (setup !== "loading") tryCompare(frame.sample.store, "isLoading", false)
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(frame)
            return frame
        }
        function row(frame, id) { return findChild(frame.page, "templateRow." + id) }

        function test_groupsInCards() {
            const frame = makePage("seed")
            const general = findChild(frame.page, "templateGroup.general")
            verify(general)
            compare(findChild(general, "templateGroupTitle").visible, false)
            const mine = findChild(frame.page, "templateGroup.mine")
            compare(findChild(mine, "templateGroupTitle").text, VeltoStrings.text("mac.templates.group.mine"))
            compare(findChild(frame.page, "templateGroup.shared") !== null, true)
            compare(findChild(frame.page, "templateGroup.category:commercial") !== null, true)
            const card = findChild(mine, "templateGroupCard")
            compare(card.radius, 12)
            // Two rows of my own: a divider above the second only, inset 50.
            const dividers = []
            for (let i = 0; i < card.children[0].children.length; ++i) {
                const d = findChild(card.children[0].children[i], "templateRowDivider")
                if (d) dividers.push(d.visible)
            }
            compare(dividers, [false, true])
            compare(findChild(mine, "templateRowDivider").x, 50)
            compare(findChild(row(frame, "tpl_demo_private"), "templateRowBadge").visible, true)
            compare(findChild(row(frame, "tpl_general"), "templateRowBadge").visible, false)
            compare(findChild(row(frame, "tpl_sam_shared"), "templateRowOwner").text, AppStrings.templatesBy("Sam Lee"))
            compare(findChild(frame.page, "templatesProblem").visible, false)
            compare(findChild(frame.page, "templatesLoading").visible, false)
            compare(findChild(frame.page, "templatesEmpty").visible, false)
            verify(VeltoTest.verifyAccessible(frame.page))
        }

        function test_problemLoadingAndEmpty_data() {
            return [
                { tag: "problem", setup: "problem", problem: true, loading: false, empty: false },
                { tag: "loading", setup: "loading", problem: false, loading: true, empty: false },
                { tag: "empty", setup: "empty", problem: false, loading: false, empty: true },
            ]
        }
        function test_problemLoadingAndEmpty(data) {
            if (data.problem) ignoreWarning(new RegExp("The note templates could not be listed"))
            const frame = makePage(data.setup)
            if (data.loading) tryCompare(frame.sample.store, "isLoading", true)
            compare(findChild(frame.page, "templatesProblem").visible, data.problem)
            compare(findChild(frame.page, "templatesLoading").visible, data.loading)
            compare(findChild(frame.page, "templatesEmpty").visible, data.empty)
            if (data.problem) {
                verify(findChild(frame.page, "templatesProblemText").text.length > 0)
                const retry = findChild(frame.page, "templatesRetry")
                compare(retry.isEnabled, true)
                compare(retry.text, VeltoStrings.text("common.try_again"))
                frame.sample.setup = "seed"
                mouseClick(retry)
                tryVerify(() => row(frame, "tpl_general") !== null)
                compare(findChild(frame.page, "templatesProblem").visible, false)
            }
        }

        function test_searchAndItsClearButton() {
            const frame = makePage("seed")
            const field = findChild(frame.page, "templatesSearchField")
            const clear = findChild(frame.page, "templatesSearchClear")
            compare(clear.visible, false)
            field.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Space)
            compare(frame.page.model.query, "  ")
            compare(clear.visible, true)
            verify(row(frame, "tpl_general") !== null)  // spaces filter nothing
            frame.page.model.query = "resume"
            tryVerify(() => findChild(frame.page, "templatesEmpty").visible)
            frame.page.model.query = "customer"
            tryVerify(() => row(frame, "tpl_demo_shared") !== null)
            mouseClick(clear)
            compare(frame.page.model.query, "")
            compare(field.text, "")
            compare(clear.visible, false)
        }

        function test_scopeMenu() {
            const frame = makePage("seed")
            const menu = findChild(frame.page, "templatesScopeMenu")
            menu.open()
            tryCompare(menu.panel, "visible", true)
            waitForRendering(menu.panel.contentItem)
            const shared = findChild(menu.panel.contentItem, "templatesScope.shared")
            verify(findChild(findChild(menu.panel.contentItem, "templatesScope.all"), "templatesScopeCheck").visible)
            mouseClick(shared)
            compare(frame.page.model.scope, "shared")
            compare(menu.isPresented, false)
            tryVerify(() => row(frame, "tpl_general") === null)
            verify(row(frame, "tpl_demo_shared") !== null)
            verify(row(frame, "tpl_sam_shared") !== null)
        }

        function test_hoveredRowAndADuplicateRunning() {
            const frame = makePage("seed", true)
            const mine = row(frame, "tpl_demo_shared")
            const general = row(frame, "tpl_general")
            const quick = findChild(mine, "templateRowQuickAction")
            // The pointer is wherever the test before left it: out beside the page, no row is hovered.
            mouseMove(stage, stage.width - 4, stage.height / 2)
            tryCompare(quick, "visible", false)
            mouseMove(mine, mine.width / 2, mine.height / 2)
            tryCompare(quick, "opacity", 1)
            compare(quick.text, VeltoStrings.text("mac.templates.action.edit"))
            compare(findChild(mine, "templateRowFill").color.a > 0, true)
            mouseMove(general, general.width / 2, general.height / 2)
            const generalQuick = findChild(general, "templateRowQuickAction")
            tryCompare(generalQuick, "opacity", 1)
            compare(generalQuick.text, VeltoStrings.text("mac.templates.action.duplicate"))
            mouseClick(generalQuick)
            compare(frame.page.model.duplicating, "tpl_general")
            compare(findChild(general, "templateRowProgress").visible, true)
            compare(generalQuick.visible, false)
            compare(findChild(mine, "templateRowMenu").isEnabled, false)
            compare(findChild(general, "templateRowMenu").isEnabled, false)
            mouseMove(stage, 0, 0)
            compare(findChild(general, "templateRowProgress").visible, true)
        }

        function test_rowMenuFollowsTheRights() {
            const frame = makePage("seed")
            const theirs = findChild(row(frame, "tpl_sam_shared"), "templateRowMenu")
            theirs.open()
            tryCompare(theirs.panel, "visible", true)
            compare(findChild(theirs.panel.contentItem, "templateMenuEdit").visible, false)
            compare(findChild(theirs.panel.contentItem, "templateMenuDivider").visible, false)
            compare(findChild(theirs.panel.contentItem, "templateMenuDelete").visible, false)
            theirs.close()
            const mine = findChild(row(frame, "tpl_demo_private"), "templateRowMenu")
            mine.open()
            tryCompare(mine.panel, "visible", true)
            waitForRendering(mine.panel.contentItem)
            mouseClick(findChild(mine.panel.contentItem, "templateMenuDelete"))
            compare(frame.page.model.isDeleting, true)
            const dialog = findChild(frame.page, "templateDeleteConfirmation")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, AppStrings.templatesDeleteTitle("My weekly review"))
            compare(dialog.header.objectName, "templateDeleteTitle")
            compare(dialog.header.textFormat, Text.PlainText)
            mouseClick(findChild(dialog.footer, "templateDeleteCancel"))
            tryCompare(dialog, "visible", false)
            compare(frame.page.model.isDeleting, false)
        }

        function test_previewWithAndWithoutTheRightToEdit() {
            const frame = makePage("seed", true)
            const sheet = findChild(frame.page, "templatePreviewSheet")
            mouseClick(findChild(row(frame, "tpl_demo_shared"), "templateRowMain"))
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "templatePreviewEdit").visible, true)
            compare(findChild(sheet.contentItem, "templatePreviewCustomize").visible, false)
            compare(findChild(sheet.contentItem, "templatePreviewInstructions").visible, true)
            compare(findChild(sheet.contentItem, "templatePreviewName").text, "Customer escalation")
            const numbers = []
            for (let i = 0; i < 2; ++i)
                numbers.push(findChild(findChild(sheet.contentItem, "templatePreviewSection." + i), "templatePreviewNumber").text)
            compare(numbers, ["1", "2"])
            compare(findChild(findChild(sheet.contentItem, "templatePreviewSection.0"), "templatePreviewDivider").visible, false)
            compare(findChild(findChild(sheet.contentItem, "templatePreviewSection.1"), "templatePreviewDivider").visible, true)
            verify(VeltoTest.verifyAccessible(sheet.contentItem))
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "visible", false)
            verify(frame.page.model.editor !== null)
            compare(frame.page.model.editor.identity, "tpl_demo_shared")
            frame.page.model.closeEditor()

            frame.page.model.preview("tpl_demo_private")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "templatePreviewInstructions").visible, false)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(frame.page.model.isPreviewing, false)

            frame.page.model.preview("tpl_general")
            tryCompare(sheet, "opened", true)
            const customize = findChild(sheet.contentItem, "templatePreviewCustomize")
            compare(customize.visible, true)
            compare(findChild(sheet.contentItem, "templatePreviewEdit").visible, false)
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "visible", false)
            compare(frame.page.model.duplicating, "tpl_general")  // held by the sample
        }

        function test_customizeIsDisabledWhileItsCopyIsMade() {
            const frame = makePage("seed", true)
            const sheet = findChild(frame.page, "templatePreviewSheet")
            frame.page.model.duplicate("tpl_sales")
            frame.page.model.preview("tpl_sales")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet.contentItem, "templatePreviewCustomize").isEnabled, false)
            keyClick(Qt.Key_Return)
            wait(50)
            compare(sheet.visible, true)  // Return does nothing while Customize is off
            mouseClick(findChild(sheet.contentItem, "templatePreviewClose"))
            tryCompare(sheet, "visible", false)
        }

        function test_editorNew() {
            const frame = makePage("seed")
            mouseClick(findChild(frame.page, "templatesNewButton"))
            const sheet = findChild(frame.page, "templateEditorSheet")
            tryCompare(sheet, "opened", true)
            const content = sheet.contentItem
            compare(findChild(content, "templateEditorTitle").text, VeltoStrings.text("mac.templates.editor.title_new"))
            compare(findChild(content, "templateEditorIcon").text, "📝")
            compare(findChild(findChild(content, "templateSwatch.blue"), "templateSwatchRing").visible, true)
            compare(findChild(findChild(content, "templateSwatch.gray"), "templateSwatchRing").visible, false)
            compare(findChild(content, "templateEditorShare").checked, false)
            const section = findChild(content, "templateEditorSection.0")
            compare(findChild(section, "templateSectionUp").isEnabled, false)
            compare(findChild(section, "templateSectionDown").isEnabled, false)
            compare(findChild(section, "templateSectionRemove").isEnabled, false)
            const save = findChild(content, "templateEditorSave")
            compare(save.isEnabled, false)
            verify(VeltoTest.verifyAccessible(content))

            // Typing a second icon character replaces the first.
            const icon = findChild(content, "templateEditorIcon")
            icon.forceActiveFocus()
            icon.selectAll()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(frame.page.model.editor.icon, "b")
            compare(icon.text, "b")

            findChild(content, "templateEditorName").forceActiveFocus()
            keyClick(Qt.Key_R)
            findChild(section, "templateSectionTitle").forceActiveFocus()
            keyClick(Qt.Key_N)
            compare(save.isEnabled, true)
            mouseClick(findChild(content, "templateEditorAddSection"))
            tryVerify(() => findChild(content, "templateEditorSection.1") !== null)
            compare(findChild(findChild(content, "templateEditorSection.0"), "templateSectionDown").isEnabled, true)
            compare(save.isEnabled, false)  // the new section has no title
            mouseClick(findChild(content, "templateSwatch.violet"))
            compare(frame.page.model.editor.color, "violet")
            mouseMove(findChild(content, "templateEditorTitle"), 1, 1)  // no swatch tooltip left to close first
            findChild(content, "templateEditorName").forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(frame.page.model.editor, null)
        }

        function test_editorEditingAndAFailedSave() {
            const frame = makePage("seed")
            frame.page.model.edit("tpl_demo_shared")
            const sheet = findChild(frame.page, "templateEditorSheet")
            tryCompare(sheet, "opened", true)
            const content = sheet.contentItem
            compare(findChild(content, "templateEditorTitle").text, VeltoStrings.text("mac.templates.editor.title_edit"))
            compare(findChild(content, "templateEditorName").text, "Customer escalation")
            compare(findChild(content, "templateEditorShare").checked, true)
            compare(findChild(findChild(content, "templateSwatch.red"), "templateSwatchRing").visible, true)
            compare(findChild(content, "templateEditorProblem").visible, false)
            const save = findChild(content, "templateEditorSave")
            compare(save.isEnabled, true)
            findChild(content, "templateEditorName").forceActiveFocus()
            keyClick(Qt.Key_Return)  // the sample fails every change
            tryVerify(() => findChild(content, "templateEditorProblem").visible)
            compare(sheet.visible, true)
            tryCompare(save, "isEnabled", true)
            compare(findChild(content, "templateEditorName").text, "Customer escalation")
            mouseClick(findChild(content, "templateEditorCancel"))
            tryCompare(sheet, "visible", false)
            compare(frame.page.model.editor, null)
        }
    }
}
