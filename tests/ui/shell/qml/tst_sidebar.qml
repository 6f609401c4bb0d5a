import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 700

    Component {
        id: sidebarComponent
        Rectangle {
            width: 250
            height: 620
            color: VeltoTheme.current.surfaceSunken
            property SidebarFixture fixture: SidebarFixture {}
            property alias view: view
            SidebarView {
                id: view
                anchors.fill: parent
                model: parent.fixture.sidebar
            }
        }
    }

    TestCase {
        name: "SidebarView"
        when: windowShown

        function makeSidebar(collapsed) {
            const frame = createTemporaryObject(sidebarComponent, stage)
            verify(frame)
            frame.fixture.setCollapsed(collapsed)
            frame.width = collapsed ? 60 : 250
            waitForRendering(frame)
            return frame
        }
        // Opens the switcher from the account cell and waits until its rows are laid out.
        function openSwitcher(frame) {
            const popover = findChild(frame, "switcherPopover")
            mouseClick(findChild(frame, "sidebarAccount"))
            tryCompare(popover, "opened", true)
            waitForRendering(popover.contentItem)
            return popover
        }
        function yOf(frame, name) {
            const item = findChild(frame, name)
            verify(item, name)
            return item.mapToItem(frame, 0, 0).y
        }

        function test_captureStates_data() {
            const states = [
                { tag: "idle", state: "idle", kind: "meeting", paused: false, preparing: false, cell: false, status: "" },
                { tag: "preparing", state: "preparing", kind: "meeting", paused: false, preparing: true, cell: true, status: "Preparing…" },
                { tag: "recording", state: "recording", kind: "meeting", paused: false, preparing: false, cell: true, status: "Transcribing" },
                { tag: "paused", state: "recording", kind: "meeting", paused: true, preparing: false, cell: true, status: "Listening off" },
                { tag: "finishing", state: "finishing", kind: "meeting", paused: false, preparing: false, cell: true, status: "Saving…" },
                { tag: "voice note", state: "recording", kind: "voiceNote", paused: false, preparing: false, cell: true, status: "Transcribing" },
            ]
            const rows = []
            for (const collapsed of [false, true])
                for (const s of states) {
                    const row = Object.assign({}, s)
                    row.tag = s.tag + (collapsed ? " collapsed" : "")
                    row.collapsed = collapsed
                    rows.push(row)
                }
            return rows
        }
        function test_captureStates(data) {
            const frame = makeSidebar(data.collapsed)
            const homeY = yOf(frame, "sectionRow.Home")
            frame.fixture.setRecorder(data.state, data.kind, data.paused, data.preparing)
            waitForRendering(frame)
            const cell = findChild(frame, "activeCaptureCell")
            compare(cell.visible, data.cell)
            compare(findChild(frame, "startMeetingButton").visible, !data.cell)
            compare(findChild(frame, "voiceNoteButton").visible, !data.cell)
            compare(yOf(frame, "sectionRow.Home"), homeY)
            if (data.cell) {
                compare(cell.height, data.collapsed ? 40 : 60)
                compare(findChild(frame, "captureIndicator").width, data.collapsed ? 23 : 30)
                compare(findChild(frame, "captureStatus").visible, !data.collapsed)
                compare(cell.Accessible.description, data.status)
                compare(cell.Accessible.name, data.kind === "voiceNote" ? "Open voice note" : "Open meeting in progress")
                compare(findChild(frame, "captureActivityMark").visible, data.preparing || data.state === "finishing")
                compare(findChild(frame, "captureAurora").active, !data.paused)
            }
            VeltoTest.verifyAccessible(frame)
        }

        function test_sectionsFollowTheCapabilities() {
            const frame = makeSidebar(false)
            verify(findChild(frame, "sectionRow.Chat"))
            frame.fixture.grant(["meetings.view"])
            verify(!findChild(frame, "sectionRow.Chat"))
            verify(findChild(frame, "sectionRow.Home"))
            verify(findChild(frame, "sectionRow.Folders"))
            verify(!findChild(frame, "sectionRow.Settings"))
        }

        function test_choosingARowReturnsToTheRoot() {
            const frame = makeSidebar(false)
            const controller = frame.fixture.controller
            controller.select("Folders")
            frame.fixture.openFolder("f1")
            compare(controller.router.depth, 1)
            mouseClick(findChild(frame, "sectionRow.Folders"))
            compare(controller.router.depth, 0)
            compare(controller.selection, "Folders")
            verify(findChild(frame, "sectionRow.Folders").isSelected)
            verify(!findChild(frame, "sectionRow.Home").isSelected)
        }

        function test_collapsedShowsOnlyTheMarks() {
            const frame = makeSidebar(true)
            verify(!findChild(frame, "brandWordmark").visible)
            const logo = findChild(frame, "brandLogo")
            fuzzyCompare(logo.mapToItem(frame, 0, 0).x + logo.width / 2, 30, 1)
            const row = findChild(frame, "sectionRow.Home")
            verify(!findChild(row, "rowTitle").visible)
            compare(row.text, "Home")
            verify(!findChild(frame, "accountName").visible)
            verify(findChild(frame, "accountAvatar").visible)
        }

        function test_accountCell() {
            const frame = makeSidebar(false)
            frame.fixture.signIn("ada", "Lovelace", "Analytical Org", "personal")
            compare(findChild(frame, "accountName").text, "ada Lovelace")
            compare(findChild(frame, "accountInitial").text, "A")
            compare(findChild(frame, "accountWorkspace").text, "Personal workspace")
            frame.fixture.signIn("", "", "Analytical Org", "team")
            compare(findChild(frame, "accountWorkspace").text, "Analytical Org")
            compare(findChild(frame, "sidebarAccount").text, "Open settings for ada@example.com")
        }

        function test_switcherSettingsRowOpensSettings() {
            const frame = makeSidebar(false)
            const popover = openSwitcher(frame)
            compare(frame.fixture.refreshes(), 1)
            VeltoTest.verifyAccessible(popover.contentItem)
            mouseClick(findChild(popover.contentItem, "switcherAccountSettings"))
            tryCompare(popover, "visible", false)
            verify(!frame.fixture.sidebar.showingSwitcher)
            compare(frame.fixture.controller.selection, "Settings")
            compare(frame.fixture.controller.settingsCategory, "account")
        }

        function test_switcherWhileRecording() {
            const frame = makeSidebar(false)
            frame.fixture.setRecorder("recording", "meeting", false, false)
            const popover = openSwitcher(frame)
            const other = findChild(popover.contentItem, "switcherRow.org-2")
            verify(!other.isEnabled)
            mouseClick(other)
            compare(frame.fixture.switches(), [])
            const add = findChild(popover.contentItem, "switcherAddAccount")
            verify(!add.isEnabled)
            mouseClick(add)
            compare(frame.fixture.addedAccounts(), [])
            mouseClick(findChild(popover.contentItem, "switcherRow.org-1"))
            tryCompare(popover, "visible", false)
            compare(frame.fixture.controller.settingsCategory, "workspace")
        }

        function test_aFailedSwitchKeepsTheMenuOpen() {
            const frame = makeSidebar(false)
            frame.fixture.addOtherAccount("user-2", "grace@example.com", "org-9", "Compilers", false)
            frame.fixture.failSwitches("No route")
            const popover = openSwitcher(frame)
            mouseClick(findChild(popover.contentItem, "switcherRow.user-2/org-9"))
            const failure = findChild(popover.contentItem, "switchFailure")
            tryCompare(failure, "visible", true)
            compare(failure.text, "Couldn't switch accounts: No route")
            verify(popover.opened)
            compare(frame.fixture.switches(), ["user-2/org-9"])
        }

        function test_needsSignInRow() {
            const frame = makeSidebar(false)
            frame.fixture.addOtherAccount("user-3", "alan@example.com", "org-8", "Bletchley", true)
            const popover = openSwitcher(frame)
            const row = findChild(popover.contentItem, "switcherRow.user-3/org-8")
            const line = findChild(row, "secondLine")
            compare(line.text, "Sign in again")
            compare(line.color, VeltoTheme.current.warningInk)
            mouseClick(row)
            tryCompare(popover, "visible", false)
            compare(frame.fixture.addedAccounts(), ["alan@example.com"])
        }

        function test_theCellOpensTheLiveMeetingAndCounts() {
            const frame = makeSidebar(false)
            frame.fixture.setRecorder("recording", "meeting", false, false)
            frame.fixture.setStartedSecondsAgo(5)
            compare(findChild(frame, "captureElapsed").text, "0:05")
            frame.fixture.setStartedSecondsAgo(6000)
            compare(findChild(frame, "captureElapsed").text, "100:00")
            frame.fixture.controller.select("Folders")
            mouseClick(findChild(frame, "activeCaptureCell"))
            compare(frame.fixture.controller.selection, "Home")
            compare(frame.fixture.controller.router.depth, 1)
        }

        function test_buttonsCarryTheirTitles() {
            const frame = makeSidebar(true)
            const start = findChild(frame, "startMeetingButton")
            compare(start.Accessible.name, "Start Meeting")
            compare(findChild(frame, "voiceNoteButton").Accessible.name, "Voice Note")
            // The coordinator of the fixture has no recorder: the start is refused and nothing moves.
            mouseClick(start)
            compare(frame.fixture.controller.router.depth, 0)
        }
    }
}
