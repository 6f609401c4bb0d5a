import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews
import Velto.Testing

Item {
    id: stage
    width: 900
    height: 700

    Component { id: rowsFixture; SettingsRowsFixture {} }
    Component { id: appearanceRow; AppearanceSettingsRow { width: 700 } }
    Component { id: preview; AppearancePreview { width: 184; height: 98 } }
    Component { id: languageRow; LanguageSettingsRow { width: 600 } }
    Component { id: loginRow; LoginItemRow { width: 600 } }
    Component { id: aboutCard; SettingsAboutCard { width: 700; version: "Version 2.3.0 (412)" } }
    Component { id: supportGroup; SettingsHelpSupportGroup { width: 700; supportEmail: "support@velto.app" } }
    Component {
        id: helpFrame
        Rectangle {
            width: 900
            height: 700
            color: VeltoTheme.current.surfaceSunken
            property SettingsFixture fixture: SettingsFixture {}
            SettingsPage {
                width: parent.width
                height: parent.height
                model: parent.fixture.page
            }
        }
    }

    TestCase {
        name: "SettingsRows"
        when: windowShown

        function init() { VeltoTheme.setSystemColorScheme(2) }
        function cleanup() { VeltoTheme.appearance = "system" }

        function fixture(withUpdater) {
            const f = createTemporaryObject(rowsFixture, stage)
            verify(f)
            f.install(withUpdater === undefined ? true : withUpdater)
            return f
        }
        function make(component) {
            const item = createTemporaryObject(component, stage)
            verify(item)
            waitForRendering(item)
            return item
        }

        // Pressing a tile stores and applies its choice at once; the system's tile follows the desktop.
        function test_appearanceTiles() {
            VeltoTheme.appearance = "system"
            const row = make(appearanceRow)
            VeltoTest.verifyAccessible(row)
            const system = findChild(row, "appearanceTile.system")
            const dark = findChild(row, "appearanceTile.dark")
            verify(system && dark && findChild(row, "appearanceTile.light"))
            verify(system.selected)
            verify(findChild(system, "appearanceTileCheck").visible)
            verify(!findChild(dark, "appearanceTileCheck").visible)
            verify(system.x < findChild(row, "appearanceTile.light").x && findChild(row, "appearanceTile.light").x < dark.x)

            mouseClick(dark)
            compare(VeltoTheme.appearance, "dark")
            verify(VeltoTheme.isDark)
            verify(dark.selected)
            verify(Qt.colorEqual(findChild(dark, "appearanceTileOutline").border.color, VeltoTheme.current.selection))
            compare(findChild(dark, "appearanceTileTitle").font.weight, Font.Medium)

            mouseClick(system)
            compare(VeltoTheme.appearance, "system")
            verify(!VeltoTheme.isDark)
            VeltoTheme.setSystemColorScheme(1)
            verify(VeltoTheme.isDark)
            verify(Qt.colorEqual(findChild(dark, "appearanceTileOutline").border.color, "transparent"))
        }

        function test_previewHalves_data() {
            return [
                { tag: "system", option: "system", leading: VeltoTheme.light, trailing: VeltoTheme.dark },
                { tag: "light", option: "light", leading: VeltoTheme.light, trailing: VeltoTheme.light },
                { tag: "dark", option: "dark", leading: VeltoTheme.dark, trailing: VeltoTheme.dark }
            ]
        }
        // The system's picture is light up to exactly half its width and dark from there.
        function test_previewHalves(data) {
            const picture = make(preview)
            picture.option = data.option
            waitForRendering(picture)
            const image = grabImage(picture)
            compare(image.width, 184)
            for (const y of [3, 94]) {
                verify(Qt.colorEqual(image.pixel(91, y), data.leading.surfaceSunken), "leading half at " + y)
                verify(Qt.colorEqual(image.pixel(92, y), data.trailing.surfaceSunken), "trailing half at " + y)
            }
            verify(Qt.colorEqual(image.pixel(20, 3), data.leading.surfaceSunken))
            verify(Qt.colorEqual(image.pixel(170, 3), data.trailing.surfaceSunken))
        }

        function openMenu(row) {
            const menu = findChild(row, "languageMenu")
            mouseClick(findChild(menu, "dropdownTrigger"))
            tryVerify(() => menu.isPresented)
            const panel = menu.panel
            waitForRendering(panel.contentItem)
            return menu
        }

        // The menu shows the account's value, sends a choice, and tells how it went.
        function test_languageMenu() {
            const f = fixture()
            f.setLocale("")
            const row = make(languageRow)
            VeltoTest.verifyAccessible(row)
            const menu = findChild(row, "languageMenu")
            compare(row.model.selectionTitle, "Automatic")
            verify(!findChild(row, "languageNote").visible)
            // A screen reader hears the current value: a combo box named by it, and the ticked row
            // a checked one.
            const trigger = findChild(menu, "dropdownTrigger")
            compare(trigger.Accessible.role, Accessible.ComboBox)
            compare(trigger.Accessible.name, "Automatic")
            compare(trigger.Accessible.description, VeltoStrings.text("mac.settings.language.title"))

            openMenu(row)
            const rows = menu.panel.contentItem
            const automatic = findChild(rows, "languageItem.automatic")
            const english = findChild(rows, "languageItem.en")
            verify(automatic && english)
            compare(english.text, "English")
            verify(automatic.Accessible.checkable && automatic.Accessible.checked)
            verify(english.Accessible.checkable && !english.Accessible.checked)
            mouseClick(automatic)  // what is stored already: nothing is sent
            compare(f.languageCalls(), 0)

            f.holdLanguageChanges(true)
            openMenu(row)
            mouseClick(findChild(menu.panel.contentItem, "languageItem.en"))
            compare(f.languageCalls(), 1)
            verify(!menu.isEnabled)
            f.releaseLanguageChanges()
            tryVerify(() => menu.isEnabled)
            compare(f.locale(), "en")
            compare(row.model.selectionTitle, "English")
            compare(trigger.Accessible.name, "English")
            const note = findChild(row, "languageNote")
            verify(note.visible)
            compare(note.text, VeltoStrings.text("mac.settings.language.restart_note"))
            verify(Qt.colorEqual(note.color, VeltoTheme.current.inkSecondary))

            f.holdLanguageChanges(false)
            f.failLanguageChanges(true)
            openMenu(row)
            mouseClick(findChild(menu.panel.contentItem, "languageItem.automatic"))
            compare(note.text, VeltoStrings.text("mac.settings.language.save_failed"))
            verify(Qt.colorEqual(note.color, VeltoTheme.current.dangerInk))
            compare(row.model.selectionTitle, "English")
        }

        // The switch asks for the change and then shows what the desktop reports.
        function test_loginSwitch() {
            const f = fixture()
            const row = make(loginRow)
            VeltoTest.verifyAccessible(row)
            const toggle = findChild(row, "loginItemSwitch")
            verify(!toggle.checked)
            verify(!findChild(row, "loginItemAllow").visible)
            verify(!findChild(row, "loginItemError").visible)

            mouseClick(toggle)
            compare(f.registrations(), 1)
            verify(toggle.checked)
            f.failLoginChanges("The autostart folder is read-only")
            ignoreWarning("Launch at login could not be turned off")
            mouseClick(toggle)
            compare(f.removals(), 1)
            verify(toggle.checked)  // still registered
            const error = findChild(row, "loginItemError")
            verify(error.visible)
            compare(error.text, "The autostart folder is read-only")
            f.failLoginChanges("")
            mouseClick(toggle)
            verify(!toggle.checked)
            verify(!error.visible)

            // A change on the desktop shows when the row comes on screen again.
            f.setLoginStatus("enabled")
            verify(!toggle.checked)
            row.visible = false
            row.visible = true
            verify(toggle.checked)
            f.setLoginStatus("requiresApproval")
            row.visible = false
            row.visible = true
            verify(toggle.checked)
            verify(findChild(row, "loginItemAllow").visible)
        }

        // The update check follows the updater; without one there is no button.
        function test_aboutCard() {
            const f = fixture(true)
            const card = make(aboutCard)
            VeltoTest.verifyAccessible(card)
            compare(findChild(card, "aboutVersion").text, "Version 2.3.0 (412)")
            const check = findChild(card, "aboutCheckForUpdates")
            verify(check.visible)
            verify(check.isEnabled)
            mouseClick(check)
            compare(f.updateChecks(), 1)
            f.setCanCheck(false)
            verify(!check.isEnabled)
            mouseClick(check)
            compare(f.updateChecks(), 1)
            f.setCanCheck(true)
            verify(check.isEnabled)
            f.install(false)
            verify(!check.visible)
            verify(findChild(card, "aboutPrivacyLink").visible && findChild(card, "aboutTermsLink").visible)
        }

        function test_supportCopy() {
            fixture()
            const group = make(supportGroup)
            VeltoTest.verifyAccessible(group)
            compare(findChild(findChild(group, "supportRow"), "helpRowSelectableDetail").text, "support@velto.app")
            const copy = findChild(group, "supportCopy")
            compare(copy.text, VeltoStrings.text("mac.settings.help.copy_email"))
            mouseClick(copy)
            compare(copy.text, VeltoStrings.text("mac.settings.help.copied"))
            verify(group.model.copiedEmail)
            tryCompare(copy, "text", VeltoStrings.text("mac.settings.help.copy_email"), 3500)
        }

        function test_helpPageLights_data() {
            return [
                { tag: "about", anchor: "about", outline: "aboutCardOutline", other: "settingsHelpSupportGroup" },
                { tag: "export", anchor: "export", outline: "settingsGroupOutline", other: "settingsAboutCard" }
            ]
        }
        // A focus on about lights the about card; one on export lights the support group.
        function test_helpPageLights(data) {
            fixture()
            const frame = createTemporaryObject(helpFrame, stage)
            frame.fixture.install()
            frame.fixture.show("help")
            waitForRendering(frame)
            VeltoTest.verifyAccessible(frame)
            frame.fixture.focus(data.anchor)
            tryCompare(frame.fixture.page, "highlighted", data.anchor)
            const lit = data.anchor === "about" ? findChild(frame, "settingsAboutCard") : findChild(frame, "settingsHelpSupportGroup")
            const outline = findChild(lit, data.outline)
            tryVerify(() => outline.border.width === 2)
        }
    }
}
