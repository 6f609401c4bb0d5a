import QtQuick
import QtTest
import Velto.Kit
import Velto.Workspace
import Velto.Testing
import Velto.Workspace.Previews

// The workspace settings page over the fake service: a team with and without the members' view,
// without invitations, a personal workspace, and the ownership rows with their rights, the
// recorder's hold and a failure.
Item {
    id: stage
    width: 860
    height: 1120

    Component {
        id: frameComponent
        WorkspaceSettingsPreviewFrame {}
    }

    TestCase {
        name: "WorkspaceSettings"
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
        function shown(frame, name) {
            const item = findChild(frame, name)
            return !!item && item.visible
        }

        function test_aTeamShowsTenMembersTheSearchTheInviteButtonAndTheRole() {
            const frame = show("team")
            verify(shown(frame, "currentWorkspaceRow"))
            compare(findChild(frame, "workspaceName").text, "Northwind Team")
            verify(shown(frame, "memberSearchBlock"))
            verify(shown(frame, "inviteButton"))
            tryCompare(findChild(frame, "workspaceRole"), "text", "Admin")
            verify(shown(frame, "workspaceRoleRow"))
            verify(shown(frame, "showMoreMembers"))
            verify(!shown(frame, "membersRestricted"))
            verify(!shown(frame, "personalWorkspaceControlsCard"))
            verify(!shown(frame, "settingsGroup.ownership"))
            verify(shown(frame, "workspaceSwitchList"))
        }

        // Each row's role pill: the role names, and an empty pill of the same height for a member
        // without a role.
        function test_everyMemberRowHasItsRolePillEvenWithoutARole() {
            const frame = show("team")
            tryVerify(() => findChild(frame, "memberRow.mem_5") !== null)
            const withRole = findChild(findChild(frame, "memberRow.mem_4"), "rolePill")
            const without = findChild(findChild(frame, "memberRow.mem_5"), "rolePill")
            compare(findChild(withRole, "rolePillText").text, "Member")
            compare(findChild(without, "rolePillText").text, "")
            verify(without.visible)
            compare(without.height, withRole.height)
            compare(without.width, 18)
            compare(without.color, VeltoTheme.current.surfaceSecondary)
            compare(without.radius, without.height / 2)
        }

        function test_withoutTheMembersViewOnlyTheRestrictedText() {
            const frame = show("members-hidden")
            verify(shown(frame, "membersRestricted"))
            verify(!shown(frame, "memberSearchBlock"))
            verify(!shown(frame, "inviteButton"))
            verify(!shown(frame, "memberList"))
            verify(!shown(frame, "workspaceRoleRow"))
            compare(frame.fixtureRequests("GET", "organizations/members"), 0)
        }

        function test_withoutInvitationsTheSearchStaysAndTheButtonGoes() {
            const frame = show("no-invite")
            verify(shown(frame, "memberSearchBlock"))
            verify(!shown(frame, "inviteButton"))
            verify(shown(frame, "memberList"))
        }

        function test_aPersonalWorkspaceShowsTheTeamOfferInsteadOfMembers() {
            const frame = show("personal")
            verify(shown(frame, "personalWorkspaceControlsCard"))
            verify(shown(frame, "teamOfferPanel"))
            verify(!shown(frame, "workspaceMembersSection"))
            verify(!shown(frame, "settingsGroup.ownership"))
            compare(findChild(frame, "workspaceKind").text, VeltoStrings.text("mac.settings.workspace.personal"))
        }

        function test_bothRightsShowBothRowsWithADivider() {
            const frame = show("ownership")
            verify(shown(frame, "settingsGroup.ownership"))
            verify(shown(frame, "transferOwnershipRow"))
            verify(shown(frame, "deleteWorkspaceRow"))
            verify(shown(frame, "ownershipDivider"))
            verify(!shown(frame, "ownershipFinishMeeting"))
            verify(findChild(frame, "transferOwnershipButton").isEnabled)
            verify(findChild(frame, "deleteWorkspaceButton").isEnabled)
        }

        function test_aMeetingInProgressDisablesBothButtonsAndSaysWhy() {
            const frame = show("busy")
            verify(shown(frame, "ownershipFinishMeeting"))
            verify(!findChild(frame, "transferOwnershipButton").isEnabled)
            verify(!findChild(frame, "deleteWorkspaceButton").isEnabled)
            frame.fixtureRecorder("failed")
            tryVerify(() => findChild(frame, "transferOwnershipButton").isEnabled)
            verify(!shown(frame, "ownershipFinishMeeting"))
        }

        function test_aFailedTransferStaysUnderTheRows() {
            const frame = show("failure")
            // The refused transfer comes back through the fixture's service, which a slow build
            // (the instrumented one, beside other tests) may take more than the default 5 s to answer.
            tryVerify(() => shown(frame, "ownershipFailure"), 15000)
            compare(findChild(frame, "ownershipFailure").text, "Grace Hopper has not accepted the invitation yet.")
        }
    }
}
