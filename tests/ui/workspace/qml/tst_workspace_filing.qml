import QtQuick
import QtTest
import Velto.Kit
import Velto.Workspace
import Velto.Testing
import Velto.Workspace.Previews

// A workspace meeting's filing sheet over the fake service's folders: what a load shows (rows,
// nothing, a failure), a checkbox and a join button reaching the service, what a running change
// and the offline state disable, the series question with both answers and a failed follow, and
// the folder store's reload when the sheet closes.
Item {
    id: stage
    width: 660
    height: 640

    Component {
        id: frameComponent
        WorkspaceFilingPreviewFrame {}
    }

    TestCase {
        name: "WorkspaceFilingSheet"
        when: windowShown

        function show(scenario) {
            const frame = createTemporaryObject(frameComponent, stage, { scenario: scenario })
            verify(frame)
            tryVerify(() => frame.ready, 10000, scenario + " ready")
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(frame.sheet.contentItem)
            return frame
        }
        function part(frame, name) { return findChild(frame.sheet.contentItem, name) }
        function shown(frame, name) {
            const item = part(frame, name)
            return !!item && item.visible
        }
        function rowPart(frame, folderId, name) {
            const row = part(frame, "filingRow." + folderId)
            verify(row, folderId)
            return findChild(row, name)
        }

        function test_theRowsShowEachFoldersNameAudienceMessageAndOneControl() {
            const frame = show("list")
            compare(part(frame, "filingTitle").text, AppStrings.workspaceDetailActionsFilingTitle("Weekly standup"))
            verify(!shown(frame, "filingOffline"))
            verify(!shown(frame, "filingLoading"))
            verify(!shown(frame, "filingEmpty"))
            verify(!shown(frame, "filingProblem"))

            const filed = rowPart(frame, "fld_team", "filingCheckbox")
            verify(filed.visible && filed.ticked && filed.usable)
            compare(filed.Accessible.name, "Product team")
            compare(rowPart(frame, "fld_team", "filingAudience").text, "Everyone in the workspace")

            const join = rowPart(frame, "fld_company", "filingJoin")
            verify(join.visible && join.isEnabled)
            compare(join.text, "Join")
            verify(!rowPart(frame, "fld_company", "filingCheckbox").visible)
            compare(rowPart(frame, "fld_company", "filingMessage").text, "Join the folder to file meetings")

            const refused = rowPart(frame, "fld_leadership", "filingCheckbox")
            verify(refused.visible && !refused.usable && !refused.ticked)
            verify(rowPart(frame, "fld_leadership", "filingMessage").visible)
            compare(rowPart(frame, "fld_contoso", "filingName").text, "Clients \u203A Contoso")
            verify(!rowPart(frame, "fld_clients", "filingMessage").visible)
        }

        function test_anEmptyAnswerAndAFailedLoadShowTheEmptyTextOnlyTheFailureTheLine() {
            for (const scenario of ["empty", "failed"]) {
                const frame = show(scenario)
                verify(shown(frame, "filingEmpty"), scenario)
                compare(shown(frame, "filingProblem"), scenario === "failed", scenario)
                if (scenario === "failed")
                    compare(part(frame, "filingProblem").text,
                            VeltoStrings.text("mac.workspace.detail.actions.filing_load_failed"))
                frame.destroy()
            }
        }

        function test_aCheckboxFilesAndTheJoinButtonJoins() {
            const frame = show("list")
            mouseClick(rowPart(frame, "fld_clients", "filingCheckbox"))
            tryVerify(() => frame.fixtureRequests("PUT", "folders/fld_clients/meetings/wm_1") === 1, 5000)
            tryVerify(() => rowPart(frame, "fld_clients", "filingCheckbox").ticked, 5000)
            // The service offers to follow the series there: the question comes.
            tryVerify(() => frame.sheet.followPrompt.opened, 5000)
            frame.sheet.followPrompt.reject()
            tryVerify(() => !frame.sheet.followPrompt.visible, 5000)

            mouseClick(rowPart(frame, "fld_company", "filingJoin"))
            tryVerify(() => frame.fixtureRequests("POST", "folders/fld_company/join") === 1, 5000)
            tryVerify(() => rowPart(frame, "fld_company", "filingCheckbox").visible, 5000)
            verify(!rowPart(frame, "fld_company", "filingCheckbox").ticked)
            compare(frame.fixtureRequests("PUT", "folders/fld_company/meetings/wm_1"), 0)
        }

        // Filing by keyboard: Space flips the focused box, whose row is made anew with the
        // answer; the new box takes the focus back (a screen reader then says its state), so the
        // next Space flips it again.
        function test_spaceOnAFocusedCheckboxKeepsTheFocusInItsRow() {
            const frame = show("list")
            const box = () => rowPart(frame, "fld_team", "filingCheckbox")
            box().forceActiveFocus()
            verify(box().activeFocus)
            keyClick(Qt.Key_Space)
            tryVerify(() => frame.fixtureRequests("DELETE", "folders/fld_team/meetings/wm_1") === 1, 5000)
            tryVerify(() => box().visible && !box().ticked && box().usable, 5000)
            tryVerify(() => box().activeFocus, 5000, "the unticked box has the focus back")
            keyClick(Qt.Key_Space)
            tryVerify(() => frame.fixtureRequests("PUT", "folders/fld_team/meetings/wm_1") === 1, 5000)
            tryVerify(() => box().ticked, 5000)
        }

        function test_whileOneRowWorksTheOthersCannotBeUsed() {
            const frame = show("working")
            // The rows come again from the model once the filing is under way; a slow run may draw
            // them a frame later.
            tryVerify(() => rowPart(frame, "fld_clients", "filingWorking").visible, 5000)
            verify(!rowPart(frame, "fld_clients", "filingCheckbox").visible)
            verify(!rowPart(frame, "fld_team", "filingCheckbox").usable)
            verify(!rowPart(frame, "fld_company", "filingJoin").isEnabled)
            mouseClick(rowPart(frame, "fld_team", "filingCheckbox"))
            wait(100)
            compare(frame.fixtureRequests("DELETE", "folders/fld_team/meetings/wm_1"), 0)
            tryVerify(() => rowPart(frame, "fld_team", "filingCheckbox").usable, 15000)
            tryVerify(() => frame.sheet.followPrompt.opened, 5000)
        }

        function test_offlineTheNoteShowsAndACheckboxSendsNothing() {
            const frame = show("offline")
            verify(shown(frame, "filingOffline"))
            verify(!rowPart(frame, "fld_clients", "filingCheckbox").usable)
            verify(!rowPart(frame, "fld_company", "filingJoin").isEnabled)
            mouseClick(rowPart(frame, "fld_clients", "filingCheckbox"))
            mouseClick(rowPart(frame, "fld_company", "filingJoin"))
            wait(100)
            compare(frame.fixtureRequests("PUT", "folders/fld_clients/meetings/wm_1"), 0)
            compare(frame.fixtureRequests("POST", "folders/fld_company/join"), 0)
        }

        function test_theQuestionNamesTheFolderNoClosesItAndTheNextFilingAsksAgain() {
            const frame = show("follow")
            const prompt = frame.sheet.followPrompt
            tryVerify(() => prompt.opened, 5000)
            compare(prompt.title, VeltoStrings.text("mac.folders.follow.title"))
            compare(prompt.contentItem.text, AppStrings.foldersFollowBody("Weekly standup", "Clients"))
            const no = findChild(prompt.footer, "filingFollowNo")
            mouseClick(no)
            tryVerify(() => !prompt.visible, 5000)
            tryVerify(() => !frame.sheet.sheet.asksToFollow, 5000)
            compare(frame.fixtureRequests("POST", "folders/fld_clients/follow"), 0)

            const box = rowPart(frame, "fld_clients", "filingCheckbox")
            mouseClick(box)  // out again
            tryVerify(() => !rowPart(frame, "fld_clients", "filingCheckbox").ticked && rowPart(frame, "fld_clients", "filingCheckbox").usable, 5000)
            verify(!prompt.visible)
            mouseClick(rowPart(frame, "fld_clients", "filingCheckbox"))
            tryVerify(() => prompt.opened, 5000)
        }

        function test_yesFollowsAndTheLineOfTheFollowedSeriesShows() {
            const frame = show("follow")
            const prompt = frame.sheet.followPrompt
            tryVerify(() => prompt.opened, 5000)
            mouseClick(findChild(prompt.footer, "filingFollowYes"))
            tryVerify(() => frame.fixtureRequests("POST", "folders/fld_clients/follow") === 1, 5000)
            tryVerify(() => shown(frame, "filingFollowLine"), 5000)
            verify(!shown(frame, "filingProblem"))
            wait(300)  // the reload after the follow ends before the service goes
        }

        // Mended: a failed follow used to show nowhere while the sheet was up.
        function test_aFailedFollowIsShownInTheProblemLine() {
            const frame = show("follow-failed")
            tryVerify(() => shown(frame, "filingProblem"), 5000)
            verify(part(frame, "filingProblem").text.indexOf("The calendar could not be reached.") >= 0,
                   part(frame, "filingProblem").text)
            verify(!shown(frame, "filingFollowLine"))
        }

        function test_doneAndEscapeCloseTheSheetAndTheFolderStoreReloads() {
            for (const how of ["done", "escape"]) {
                const frame = show("list")
                const lists = frame.fixtureRequests("GET", "folders")
                if (how === "done") mouseClick(part(frame, "filingDone"))
                else keyClick(Qt.Key_Escape)
                tryVerify(() => !frame.sheet.visible, 5000, how)
                tryVerify(() => frame.fixtureRequests("GET", "folders") > lists, 5000, how)
                wait(300)  // the store's reload ends before the service goes
                frame.destroy()
            }
        }
    }
}
