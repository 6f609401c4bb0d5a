import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Fixtures
import Velto.Testing

Item {
    id: stage
    width: 720
    height: 480
    visible: true

    Component { id: iconComponent; TemplateIcon { } }
    Component { id: chipComponent; TemplateChip { } }
    Component { id: storeComponent; TemplateStoreFixture { } }
    Component {
        id: barComponent
        NoteTemplateBar {
            width: 600
            property var rewrites: []
            onRewrite: t => rewrites.push(t.id)
        }
    }

    readonly property var standup: ({ id: "tpl_standup", name: "Standup", icon: "🗓", color: "teal", slug: "", deleted: false })

    SignalSpy { id: settingsSpy; target: NotesEnvironment; signalName: "settingsRequested" }

    TestCase {
        name: "TemplateViews"
        when: windowShown

        function test_iconSquareScalesWithItsSize() {
            const icon = createTemporaryObject(iconComponent, stage, { icon: "📝", color: "violet", size: 20 })
            compare(icon.width, 20)
            compare(icon.height, 20)
            const square = findChild(icon, "templateIconSquare")
            fuzzyCompare(square.radius, 5.6, 0.001)
            compare(findChild(icon, "templateIconText").font.pixelSize, 11)
            compare(square.color, VeltoTheme.current.violetSoft)
            verify(icon.Accessible.ignored)
        }

        // An emoji icon draws in its own colours (the kit's fonts fall back on the colour emoji
        // face), not as an empty box in the text's ink.
        function test_anEmojiIconIsDrawnInItsColours() {
            const icon = createTemporaryObject(iconComponent, stage, { icon: "🚀", size: 48 })
            const text = findChild(icon, "templateIconText")
            waitForRendering(icon)
            const image = grabImage(text)
            let coloured = 0
            for (let x = 0; x < image.width; ++x)
                for (let y = 0; y < image.height; ++y) {
                    const c = image.pixel(x, y)
                    if (c.a > 0.5 && Math.max(c.r, c.g, c.b) - Math.min(c.r, c.g, c.b) > 0.3) ++coloured
                }
            verify(coloured > 20, coloured + " coloured pixels of " + image.width + " × " + image.height)
        }

        function test_chipDrawsInItsColourAndSaysWhenDeleted_data() {
            return [
                { tag: "teal", color: "teal", deleted: false, fill: "tealSoft", tint: "teal", text: "Standup" },
                { tag: "another case is gray", color: "Teal", deleted: false, fill: "surfaceSunken", tint: "inkSecondary", text: "Standup" },
                { tag: "no colour is gray", color: "", deleted: false, fill: "surfaceSunken", tint: "inkSecondary", text: "Standup" },
                { tag: "deleted", color: "red", deleted: true, fill: "dangerSoft", tint: "dangerInk", text: AppStrings.templatesNoteDeleted("Standup") },
            ]
        }
        function test_chipDrawsInItsColourAndSaysWhenDeleted(data) {
            const chip = createTemporaryObject(chipComponent, stage,
                { noteTemplate: { id: "t", name: "Standup", icon: "🗓", color: data.color, deleted: data.deleted } })
            compare(chip.color, VeltoTheme.current[data.fill])
            const name = findChild(chip, "templateChipName")
            compare(name.text, data.text)
            compare(name.color, VeltoTheme.current[data.tint])
            compare(findChild(chip, "templateChipIcon").text, "🗓")
            compare(name.font.pixelSize, 12)
            const icon = findChild(chip, "templateChipIcon")
            compare(icon.mapToItem(chip, 0, 0).x, 10)
            compare(chip.width - (name.mapToItem(chip, 0, 0).x + name.width), 10)
            compare(chip.radius, chip.height / 2)
        }

        function makeBar(props) {
            const fixture = createTemporaryObject(storeComponent, stage)
            const p = props || {}
            p.store = fixture.store
            const bar = createTemporaryObject(barComponent, stage, p)
            waitForRendering(bar)
            return { bar: bar, fixture: fixture }
        }

        function test_withoutAMenu_data() {
            return [
                { tag: "no template", noteTemplate: null, writing: false, name: false, text: "" },
                { tag: "no template, writing", noteTemplate: null, writing: true, name: false, text: "" },
                { tag: "deleted template", noteTemplate: { id: "gone", name: "Retro", icon: "🔁", color: "red", deleted: true },
                  writing: false, name: true, text: AppStrings.templatesNoteDeleted("Retro") },
                { tag: "template", noteTemplate: stage.standup, writing: false, name: true, text: "Standup" },
            ]
        }
        function test_withoutAMenu(data) {
            const made = makeBar({ canChange: false, isWriting: data.writing, noteTemplate: data.noteTemplate })
            const bar = made.bar
            verify(findChild(bar, "noteTemplateLabel").visible)
            compare(findChild(bar, "noteTemplateLabel").text, VeltoStrings.text("mac.templates.note.label"))
            compare(findChild(bar, "noteTemplateMenu").visible, false)
            compare(findChild(bar, "noteTemplateName").visible, data.name)
            if (data.name) compare(findChild(bar, "noteTemplateName").text, data.text)
            compare(findChild(bar, "noteTemplateWriting").visible, data.writing)
            wait(50)
            compare(made.fixture.listRequests, 0)  // a bar without a menu never loads
            verify(VeltoTest.verifyAccessible(bar))
        }

        function test_menuShownLoadsOnceAndMarksTheCurrentTemplate() {
            const made = makeBar({ canChange: true, noteTemplate: stage.standup })
            const bar = made.bar
            tryCompare(made.fixture.store, "hasLoaded", true)
            compare(made.fixture.listRequests, 1)
            bar.visible = false
            bar.visible = true
            wait(50)
            compare(made.fixture.listRequests, 1)
            compare(findChild(bar, "noteTemplateMenuName").text, "Standup")
            const trigger = findChild(findChild(bar, "noteTemplateMenu"), "dropdownTrigger")
            // A combo box that says which template the note was written with.
            compare(trigger.Accessible.role, Accessible.ComboBox)
            compare(trigger.Accessible.name, "Standup")
            compare(trigger.Accessible.description, VeltoStrings.text("mac.templates.note.change_help"))
            compare(findChild(bar, "noteTemplateMenu").panel.Accessible.name, VeltoStrings.text("mac.templates.note.label"))

            const menu = findChild(bar, "noteTemplateMenu")
            mouseClick(menu)
            tryCompare(menu.panel, "visible", true)
            waitForRendering(menu.panel.contentItem)
            const panel = menu.panel.contentItem
            // general first without a heading, then each category under its heading
            const headings = []
            for (let i = 0; i < 3; ++i) {
                const section = findChild(panel, "noteTemplateSection." + i)
                const heading = findChild(section, "noteTemplateHeading")
                headings.push(heading.visible ? heading.text : "")
            }
            compare(headings, ["", VeltoStrings.text("mac.templates.category.team"), VeltoStrings.text("mac.templates.category.commercial")])
            compare(findChild(findChild(panel, "noteTemplateSection.3"), "noteTemplateHeading").text, "People Ops")
            verify(findChild(findChild(panel, "noteTemplateRow.tpl_standup"), "noteTemplateCheck").visible)
            verify(!findChild(findChild(panel, "noteTemplateRow.tpl_sales"), "noteTemplateCheck").visible)
            verify(VeltoTest.verifyAccessible(panel))
            mouseClick(findChild(panel, "noteTemplateRow.tpl_sales"))
            compare(menu.isPresented, false)
            compare(bar.picked.id, "tpl_sales")
            findChild(bar, "noteTemplateConfirmation").close()
        }

        function test_noTemplateOffersTheChangeTextAndNoCheck() {
            const made = makeBar({ canChange: true, noteTemplate: null })
            tryCompare(made.fixture.store, "hasLoaded", true)
            compare(findChild(made.bar, "noteTemplateMenuName").text, VeltoStrings.text("mac.templates.note.change"))
            const menu = findChild(made.bar, "noteTemplateMenu")
            compare(menu.trigger.Accessible.name, VeltoStrings.text("mac.templates.note.change"))
            menu.open()
            tryCompare(menu.panel, "visible", true)
            for (const id of ["tpl_general", "tpl_standup", "tpl_sales", "tpl_hiring"])
                verify(!findChild(findChild(menu.panel.contentItem, "noteTemplateRow." + id), "noteTemplateCheck").visible, id)
            menu.close()
        }

        // A deleted template is still the one the notes were written with: the combo box says its
        // name, while the bar reads that it was deleted.
        function test_aDeletedTemplateNamesTheComboBox() {
            const made = makeBar({ canChange: true, noteTemplate: { id: "gone", name: "Retro", icon: "🔁", color: "red", deleted: true } })
            const menu = findChild(made.bar, "noteTemplateMenu")
            compare(findChild(made.bar, "noteTemplateMenuName").text, AppStrings.templatesNoteDeleted("Retro"))
            compare(menu.trigger.Accessible.role, Accessible.ComboBox)
            compare(menu.trigger.Accessible.name, "Retro")
        }

        function test_writingDisablesTheMenu() {
            const made = makeBar({ canChange: true, isWriting: true, noteTemplate: stage.standup })
            const menu = findChild(made.bar, "noteTemplateMenu")
            compare(menu.isEnabled, false)
            verify(findChild(made.bar, "noteTemplateWriting").visible)
            mouseClick(menu)
            wait(50)
            compare(menu.isPresented, false)
        }

        function test_pickingTheCurrentTemplateAsksThenRewritesWithIt_data() {
            return [
                { tag: "sends the transcript", sends: true, message: "mac.templates.confirm.message_local" },
                { tag: "on the service", sends: false, message: "mac.templates.confirm.message" },
            ]
        }
        function test_pickingTheCurrentTemplateAsksThenRewritesWithIt(data) {
            const made = makeBar({ canChange: true, sendsTranscript: data.sends, noteTemplate: stage.standup })
            const bar = made.bar
            tryCompare(made.fixture.store, "hasLoaded", true)
            bar.pick("tpl_standup")
            const dialog = findChild(bar, "noteTemplateConfirmation")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, AppStrings.templatesConfirmTitle("Standup"))
            compare(findChild(dialog.contentItem, "noteTemplateConfirmMessage").text, VeltoStrings.text(data.message))
            mouseClick(findChild(dialog.footer, "noteTemplateConfirmAction"))
            tryCompare(dialog, "visible", false)
            compare(bar.rewrites, ["tpl_standup"])
            compare(bar.picked, null)
        }

        function test_cancellingCallsNothingAndTheSameTemplateCanBePickedAgain() {
            const made = makeBar({ canChange: true, noteTemplate: stage.standup })
            const bar = made.bar
            tryCompare(made.fixture.store, "hasLoaded", true)
            const dialog = findChild(bar, "noteTemplateConfirmation")
            bar.pick("tpl_sales")
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "noteTemplateConfirmCancel"))
            tryCompare(dialog, "visible", false)
            compare(bar.picked, null)
            compare(bar.rewrites, [])
            bar.pick("tpl_sales")
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(bar.picked, null)
            compare(bar.rewrites, [])
        }

        function test_manageOpensTheTemplatesSettings() {
            const made = makeBar({ canChange: true, noteTemplate: stage.standup })
            settingsSpy.clear()
            const menu = findChild(made.bar, "noteTemplateMenu")
            menu.open()
            tryCompare(menu.panel, "visible", true)
            waitForRendering(menu.panel.contentItem)
            mouseClick(findChild(menu.panel.contentItem, "noteTemplateManage"))
            compare(settingsSpy.count, 1)
            compare(settingsSpy.signalArguments[0][0], "templates")  // the anchor
            compare(settingsSpy.signalArguments[0][1], "templates")  // its category
            compare(menu.isPresented, false)
        }
    }
}
