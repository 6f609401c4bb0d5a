import QtQuick
import QtTest
import Velto.Kit
import Velto.Workspace
import Velto.Testing
import Velto.Workspace.Previews

// The title row's menus of a workspace meeting over the fake service: which menus the action map
// and the connection allow, a copy from the share menu onto the clipboard with the copied label,
// the manage row and its links sheet, the more menu's filing sheet, and the delete confirmation
// that leaves the page, or stays with the service's refusal.
Item {
    id: stage
    width: 1040
    height: 740

    Component {
        id: frameComponent
        WorkspaceActionsPreviewFrame {}
    }

    TestCase {
        name: "WorkspaceMeetingActions"
        when: windowShown

        function show(scenario) {
            const frame = createTemporaryObject(frameComponent, stage, { scenario: scenario })
            verify(frame)
            tryVerify(() => frame.ready, 10000, scenario + " ready")
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(frame)
            return frame
        }
        function menus(frame) { return frame.menus() }
        function row(menu, name) { return findChild(menu.panel.contentItem, name) }
        function openMenu(menu) {
            mouseClick(menu.trigger)
            tryVerify(() => menu.panel.visible, 3000)
        }

        function test_everyActionAllowedShowsBothMenusWithTheirRows() {
            const frame = show("menus")
            const share = menus(frame).shareMenu
            const more = menus(frame).moreMenu
            verify(share.visible && more.visible)
            compare(share.title, VeltoStrings.text("mac.share.menu"))
            compare(more.title, VeltoStrings.text("mac.workspace.detail.actions.more"))
            verify(share.x < more.x, "the share menu comes first")

            openMenu(share)
            verify(row(share, "shareLinkHeading").visible)
            for (const name of ["copyNotesLink", "copyTranscriptLink", "copyBothLink", "manageDivider", "manageLinks"])
                verify(row(share, name).visible, name)
            compare(row(share, "manageLinksCount").text, "2")
            share.close()

            openMenu(more)
            for (const name of ["fileInFolders", "deleteDivider", "deleteMeeting"]) verify(row(more, name).visible, name)
            verify(row(more, "deleteMeeting").destructive)
            more.close()
        }

        function test_onlyFilingGivesTheMoreMenuWithoutItsDivider() {
            const frame = show("only-file")
            verify(!menus(frame).shareMenu.visible)
            const more = menus(frame).moreMenu
            verify(more.visible)
            openMenu(more)
            verify(row(more, "fileInFolders").visible)
            verify(!row(more, "deleteDivider").visible)
            verify(!row(more, "deleteMeeting").visible)
            more.close()
            compare(frame.fixtureRequests("GET", "meetings/wm2/share-links"), 0)
        }

        function test_offlineNeitherMenuShows() {
            const frame = show("offline")
            verify(!menus(frame).shareMenu.visible)
            verify(!menus(frame).moreMenu.visible)
        }

        function test_aCopyPutsTheLinkOnTheClipboardAndTheLabelSaysSo() {
            const frame = show("menus")
            const share = menus(frame).shareMenu
            openMenu(share)
            row(share, "copyTranscriptLink").activate()  // the panel is a window of its own: its rows take the press action
            tryVerify(() => frame.fixture.clipboardText.length > 0, 5000)
            verify(!share.panel.visible)
            // The transcript link with an expiry is never reused: a new one is made.
            compare(frame.fixtureRequests("POST", "meetings/wm2/share-links"), 1)
            tryCompare(share, "title", VeltoStrings.text("mac.share.links.copied"))
            compare(share.systemImage, "checkmark.circle.fill")
        }

        function test_theManageRowOpensTheLinksSheetAndItsCloseReadsTheLinksAgain() {
            const frame = show("menus")
            const share = menus(frame).shareMenu
            openMenu(share)
            row(share, "manageLinks").activate()  // the panel is a window of its own: its rows take the press action
            const popup = menus(frame).linksSheet
            tryVerify(() => popup.opened, 5000)
            const sheet = findChild(popup.contentItem, "shareLinksSheet")
            verify(sheet)
            compare(sheet.meetingId, "wm2")
            const loads = frame.fixtureRequests("GET", "meetings/wm2/share-links")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popup.visible, 5000)
            verify(!frame.fixture.page.managingLinks)
            tryVerify(() => frame.fixtureRequests("GET", "meetings/wm2/share-links") > loads, 5000)
            wait(200)
        }

        function test_foldersOpensTheFilingSheetForTheMeeting() {
            const frame = show("menus")
            const more = menus(frame).moreMenu
            openMenu(more)
            row(more, "fileInFolders").activate()  // the panel is a window of its own: its rows take the press action
            const sheet = menus(frame).filingSheet
            tryVerify(() => sheet.opened, 5000)
            compare(findChild(sheet.contentItem, "filingTitle").text,
                    AppStrings.workspaceDetailActionsFilingTitle("Customer call: Contoso"))
            tryVerify(() => !!findChild(sheet.contentItem, "filingRow.fld_contoso"), 5000)
            mouseClick(findChild(sheet.contentItem, "filingDone"))
            tryVerify(() => !sheet.visible, 5000)
            verify(!frame.fixture.page.filing)
        }

        function test_aConfirmedDeletionLeavesThePage() {
            const frame = show("menus")
            const more = menus(frame).moreMenu
            openMenu(more)
            row(more, "deleteMeeting").activate()  // the panel is a window of its own: its rows take the press action
            const dialog = menus(frame).deleteDialog
            tryVerify(() => dialog.opened, 5000)
            compare(dialog.title, AppStrings.workspaceDetailActionsDeleteTitle("Customer call: Contoso"))
            compare(dialog.contentItem.text, VeltoStrings.text("mac.workspace.detail.actions.delete_message"))
            compare(frame.fixture.routeDepth, 1)
            mouseClick(findChild(dialog.footer, "deleteConfirm"))
            tryCompare(frame.fixture, "routeDepth", 0, 5000)
            compare(frame.fixture.listedMeetings, 0)
            compare(frame.fixtureRequests("DELETE", "meetings/wm2"), 1)
        }

        function test_cancelAndARefusedDeletionKeepThePage() {
            const frame = show("delete-fails")
            const dialog = menus(frame).deleteDialog
            frame.fixture.page.confirmsDelete = true
            tryVerify(() => dialog.opened, 5000)
            mouseClick(findChild(dialog.footer, "deleteCancel"))
            tryVerify(() => !dialog.visible, 5000)
            compare(frame.fixtureRequests("DELETE", "meetings/wm2"), 0)

            frame.fixture.page.confirmsDelete = true
            tryVerify(() => dialog.opened, 5000)
            mouseClick(findChild(dialog.footer, "deleteConfirm"))
            const notice = findChild(frame.view, "noticeLine")
            tryVerify(() => notice.visible && notice.text.indexOf("Only the meeting's owner may delete it.") >= 0, 5000)
            compare(frame.fixture.routeDepth, 1)
            compare(frame.fixture.listedMeetings, 1)
        }
    }
}
