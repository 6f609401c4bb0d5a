import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews
import Velto.Testing

Item {
    id: stage
    width: 1180
    height: 760

    Component {
        id: shellComponent
        AppShellView {
            width: 1180
            height: 760
            property ShellFixture fixture: ShellFixture {}
            controller: fixture.controller
        }
    }

    // A surface over the page that takes Escape for itself while its field has the focus.
    Component {
        id: escapeTakerComponent
        TextField {
            property int escapes: 0
            width: 200
            Keys.onEscapePressed: (event) => { escapes += 1; event.accepted = true }
        }
    }

    TestCase {
        name: "AppShellView"
        when: windowShown

        function makeShell() {
            const shell = createTemporaryObject(shellComponent, stage)
            verify(shell)
            shell.forceActiveFocus()
            return shell
        }
        function topPage(shell) {
            const stack = findChild(shell, "navigationStack")
            return stack.currentItem
        }

        function test_collapsedSidebarInSettings() {
            const shell = makeShell()
            const sidebar = findChild(shell, "shellSidebar")
            const toggle = findChild(shell, "sidebarToggle")
            mouseClick(toggle)
            tryCompare(sidebar, "width", 60)
            shell.controller.select("Settings")
            tryCompare(sidebar, "width", 250)
            verify(!toggle.enabled)
            verify(findChild(shell, "settingsSidebar").visible)
            mouseClick(findChild(shell, "settingsBackButton"))
            compare(shell.controller.selection, "Home")
            tryCompare(sidebar, "width", 60)
            verify(toggle.enabled)
        }

        function test_sectionTitleOnlyOnTheRootPage() {
            const shell = makeShell()
            const title = findChild(shell, "sectionTitle")
            verify(title.visible)
            compare(title.text, "Home")
            shell.controller.router.openFolder("f")
            verify(!title.visible)
            shell.controller.router.goBack()
            verify(title.visible)
        }

        function test_searchShortcutOpensOneSheet() {
            const shell = makeShell()
            const sheet = findChild(shell, "searchSheet")
            keyClick(Qt.Key_K, Qt.ControlModifier)
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            verify(sheet.opened)
            compare(shell.controller.showsSearch, true)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(shell.controller.showsSearch, false)
        }

        function test_searchSheetIsCentredOnTheWindow() {
            // The shell off the window's middle: the sheet still centres on the whole window.
            const shell = createTemporaryObject(shellComponent, stage, { x: 200, width: 980 })
            verify(shell)
            const sheet = findChild(shell, "searchSheet")
            shell.controller.openSearch()
            tryCompare(sheet, "opened", true)
            const overlay = sheet.parent
            compare(overlay.width, stage.Window.width)
            fuzzyCompare(sheet.x + sheet.width / 2, overlay.width / 2, 1)
            fuzzyCompare(sheet.y + sheet.height / 2, overlay.height / 2, 1)
            shell.controller.closeSearch()
            tryCompare(sheet, "visible", false)
        }

        function test_escapeGoesBack() {
            const shell = makeShell()
            shell.fixture.addFolder("f", "Sales")
            shell.controller.router.openFolder("f")
            shell.controller.router.openFolder("f")
            tryCompare(topPage(shell), "active", true)
            keyClick(Qt.Key_Escape)
            compare(shell.controller.router.depth, 1)
            tryCompare(topPage(shell), "active", true)
            keyClick(Qt.Key_Escape)
            compare(shell.controller.router.depth, 0)
        }

        // Escape goes to the innermost surface first: one that takes it keeps the page where it is.
        function test_escapeGoesFirstToTheSurfaceThatHasTheFocus() {
            const shell = makeShell()
            shell.fixture.addFolder("f", "Sales")
            shell.controller.router.openFolder("f")
            tryCompare(topPage(shell), "active", true)
            const taker = createTemporaryObject(escapeTakerComponent, shell)
            taker.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(taker.escapes, 1)
            compare(shell.controller.router.depth, 1, "the page behind the surface went back")
            shell.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(shell.controller.router.depth, 0)
        }

        // Return presses the focused button as Space does: the shell's back button and its
        // toolbar's buttons.
        function test_returnPressesTheFocusedButton_data() {
            return [
                { tag: "back", name: "shellBackButton", key: Qt.Key_Return,
                  done: shell => shell.controller.router.depth === 0 },
                { tag: "sidebar", name: "sidebarToggle", key: Qt.Key_Return,
                  done: shell => shell.controller.sidebarCollapsed },
                { tag: "search", name: "searchButton", key: Qt.Key_Enter,
                  done: shell => shell.controller.showsSearch },
            ]
        }
        function test_returnPressesTheFocusedButton(data) {
            const shell = makeShell()
            shell.fixture.addFolder("f", "Sales")
            shell.controller.router.openFolder("f")
            tryCompare(topPage(shell), "active", true)
            const button = data.name === "shellBackButton" ? findChild(topPage(shell), data.name) : findChild(shell, data.name)
            verify(button)
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(button.activeFocus)
            verify(!data.done(shell))
            keyClick(data.key)
            tryVerify(() => data.done(shell), 1000, data.name + " was not pressed by Return")
            if (shell.controller.showsSearch) {
                shell.controller.closeSearch()
                tryCompare(findChild(shell, "searchSheet"), "visible", false)
            }
        }

        // The bus's press action (a screen reader's activate) presses them as a click does.
        function test_thePressActionPressesTheButton_data() { return test_returnPressesTheFocusedButton_data() }
        function test_thePressActionPressesTheButton(data) {
            const shell = makeShell()
            shell.fixture.addFolder("f", "Sales")
            shell.controller.router.openFolder("f")
            tryCompare(topPage(shell), "active", true)
            const button = data.name === "shellBackButton" ? findChild(topPage(shell), data.name) : findChild(shell, data.name)
            verify(button)
            verify(!data.done(shell))
            button.Accessible.pressAction()
            tryVerify(() => data.done(shell), 1000, data.name + " was not pressed by the press action")
            if (shell.controller.showsSearch) {
                shell.controller.closeSearch()
                tryCompare(findChild(shell, "searchSheet"), "visible", false)
            }
        }

        // The page that comes takes the focus on its first heading or control: a page pushed, one
        // opened while the search sheet shows (not the control that had the focus before the
        // sheet), and the page whose focused control went (the focus was lost with it).
        function test_theFocusGoesToThePageThatComes() {
            const shell = makeShell()
            const inTop = () => {
                const page = topPage(shell)
                for (let item = stage.Window.activeFocusItem; item; item = item.parent)
                    if (item === page) return true
                return false
            }
            const focused = () => stage.Window.activeFocusItem ? stage.Window.activeFocusItem.objectName || String(stage.Window.activeFocusItem) : "nothing"
            shell.fixture.addFolder("f", "Sales")
            shell.controller.router.openFolder("f")
            tryVerify(inTop, 3000, "the folder's page took no focus: " + focused())
            compare(stage.Window.activeFocusItem.objectName, "shellBackButton")

            const toggle = findChild(shell, "sidebarToggle")
            toggle.forceActiveFocus(Qt.TabFocusReason)
            const sheet = findChild(shell, "searchSheet")
            shell.controller.openSearch()
            tryCompare(sheet, "opened", true)
            const id = shell.fixture.addMeeting("Weekly", "r1")
            shell.controller.router.openMeeting(id, "title", "")
            shell.controller.closeSearch()
            tryCompare(sheet, "visible", false)
            compare(topPage(shell).objectName, "routedPage.meeting")
            tryVerify(() => inTop() && stage.Window.activeFocusItem.objectName === "shellBackButton", 3000,
                      "the focus did not go to the opened page: " + focused())

            const page = topPage(shell)
            const back = findChild(page, "shellBackButton")
            const extra = createTemporaryObject(escapeTakerComponent, page)
            extra.forceActiveFocus(Qt.TabFocusReason)
            extra.destroy()
            tryVerify(() => inTop() && stage.Window.activeFocusItem === back, 3000, "the lost focus went nowhere: " + focused())
        }

        function test_backHeaderNamesThePlaceBelow_data() {
            return [
                { tag: "folder below", folder: true, expected: "Sales" },
                { tag: "section below", folder: false, expected: "Home" },
            ]
        }
        function test_backHeaderNamesThePlaceBelow(data) {
            const shell = makeShell()
            shell.fixture.addFolder("f", "Sales")
            const id = shell.fixture.addMeeting("Weekly", "r1")
            if (data.folder) shell.controller.router.openFolder("f")
            shell.controller.router.openMeeting(id, "title", "")
            const page = topPage(shell)
            compare(page.objectName, "routedPage.meeting")
            const text = findChild(page, "shellBackText")
            compare(text.text, data.expected)
            compare(findChild(page, "shellBackButton").Accessible.name, "Back to " + data.expected)
            verify(findChild(page, "standIn.MeetingDetailView"))
        }

        function test_deletedMeetingIsUnavailable() {
            const shell = makeShell()
            shell.controller.router.openMeeting("00000000-0000-0000-0000-000000000001", "title", "")
            const page = topPage(shell)
            const unavailable = findChild(page, "meetingUnavailable")
            verify(unavailable)
            compare(findChild(unavailable, "unavailableTitle").text, "This meeting is no longer available")
            const back = findChild(page, "shellBackButton")
            verify(back.visible)
            mouseClick(back)
            compare(shell.controller.router.depth, 0)
        }

        function test_livePageHasNoBackHeaderAndNoAsk() {
            const shell = makeShell()
            verify(findChild(shell, "askSurface").visible)
            shell.controller.router.showLiveMeeting()
            const page = topPage(shell)
            compare(page.objectName, "routedPage.liveMeeting")
            verify(!findChild(page, "shellBackHeader").visible)
            verify(!findChild(shell, "askSurface").visible)
        }

        function test_askNeedsBothCapabilities_data() {
            return [
                { tag: "both", caps: ["meetings.view", "notes.view"], shown: true },
                { tag: "no notes", caps: ["meetings.view"], shown: false },
                { tag: "no meetings", caps: ["notes.view"], shown: false },
            ]
        }
        function test_askNeedsBothCapabilities(data) {
            const shell = makeShell()
            shell.fixture.grant(data.caps)
            compare(findChild(shell, "askSurface").visible, data.shown)
        }

        function test_chatCoversTheCardAndGivesItBack() {
            const shell = makeShell()
            shell.controller.select("Folders")
            mouseClick(findChild(shell, "sectionRow.Chat"))
            compare(shell.controller.askPresentation, "page")
            verify(findChild(shell, "navigationStack").Accessible.ignored)
            mouseClick(findChild(shell, "askReturnToContent"))
            compare(shell.controller.selection, "Folders")
            compare(shell.controller.askPresentation, "floating")
        }

        function test_followAlert_data() {
            return [
                { tag: "escape", follow: false, undo: false },
                { tag: "follow", follow: true, undo: true },
            ]
        }
        function test_followAlert(data) {
            const shell = makeShell()
            shell.fixture.askToFollow("Sales", "Weekly")
            const alert = findChild(shell, "followAlert")
            verify(alert)
            tryCompare(alert, "opened", true)
            if (data.follow) mouseClick(findChild(alert, "followYes"))
            else keyClick(Qt.Key_Escape)
            tryCompare(alert, "visible", false)
            verify(!shell.fixture.hasFollowQuestion())
            compare(findChild(shell, "followDoneLine").opacity, data.undo ? 1 : 0)
        }

        function test_accessible() {
            const shell = makeShell()
            VeltoTest.verifyAccessible(shell)
        }
    }
}
