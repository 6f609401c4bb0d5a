import QtQuick
import QtTest
import Velto.Kit
import Velto.Permissions
import Velto.Permissions.Previews
import Velto.Testing

Item {
    id: stage
    width: 900
    height: 760

    Component {
        id: reviewComponent
        Rectangle {
            width: 900
            height: 760
            property PermissionsFixture fixture: PermissionsFixture { state: "nothing" }
            property alias view: view
            property int continued: 0
            PermissionsView { id: view; anchors.fill: parent; center: parent.fixture.center; onContinued: parent.continued++ }
        }
    }
    Component {
        id: rowsComponent
        Rectangle {
            width: 760
            height: 460
            property PermissionsFixture fixture: PermissionsFixture { state: "microphone" }
            property alias rows: rows
            property alias badge: badge
            Column {
                width: parent.width
                SettingsPermissionsReadinessBadge { id: badge; width: 120; center: fixture.center }
                SettingsPermissionsRows { id: rows; width: parent.width; center: fixture.center }
            }
        }
    }
    Component {
        id: guideComponent
        Rectangle {
            width: 520
            height: 240
            property alias content: content
            property int dismissed: 0
            AccessibilityGuidePanelContent { id: content; width: 420; appName: "Velto"; onDismiss: parent.dismissed++ }
        }
    }

    TestCase {
        name: "PermissionViews"
        when: windowShown

        function test_review_nothing_granted() {
            const frame = createTemporaryObject(reviewComponent, stage)
            waitForRendering(frame)
            VeltoTest.verifyAccessible(frame)
            const card0 = findChild(frame, "permissionCard0")
            const card1 = findChild(frame, "permissionCard1")
            compare(findChild(card0, "cardButton").text, VeltoStrings.text("mac.permissions.voice_action"))
            compare(findChild(card0, "cardButton").kind, VeltoButtons.Primary)
            compare(findChild(card1, "cardButton").kind, VeltoButtons.Secondary)
            tryCompare(card1, "opacity", 0.48)
            const next = findChild(frame, "permissionsContinue")
            compare(next.Accessible.name, VeltoStrings.text("common.continue"))
            compare(next.opacity, 0.82)
            compare(next.kind, VeltoButtons.Secondary)
            mouseClick(next)
            compare(frame.continued, 1)
            verify(frame.view.model.polling)
            verify(findChild(findChild(frame, "permissionCard3"), "optionalBadge").visible)
        }

        function test_review_follows_a_grant() {
            const frame = createTemporaryObject(reviewComponent, stage)
            waitForRendering(frame)
            frame.fixture.grant("microphone")
            frame.fixture.center.refreshPermissions()
            const card0 = findChild(frame, "permissionCard0")
            verify(findChild(card0, "enabledLabel").visible)
            verify(!findChild(card0, "cardButton").visible)
            compare(findChild(findChild(frame, "permissionCard1"), "cardButton").kind, VeltoButtons.Primary)
            frame.fixture.state = "ready"
            const next = findChild(frame, "permissionsContinue")
            compare(next.kind, VeltoButtons.Primary)
            compare(next.opacity, 1)
            tryCompare(findChild(frame, "permissionCard3"), "opacity", 0.92)
            VeltoTest.verifyAccessible(frame)
        }

        function test_review_denied_badge() {
            const frame = createTemporaryObject(reviewComponent, stage)
            frame.fixture.state = "denied"
            waitForRendering(frame)
            const card0 = findChild(frame, "permissionCard0")
            verify(findChild(card0, "deniedBadge").visible)
            compare(findChild(card0, "cardButton").text, VeltoStrings.text("common.open_settings"))
            // A desktop without a pane to open: nothing to press on a refused permission.
            frame.fixture.panes = false
            frame.fixture.state = "nothing"
            frame.fixture.state = "denied"
            verify(!findChild(card0, "cardButton").visible)
            verify(!findChild(findChild(frame, "permissionCard2"), "deniedBadge").visible)
        }

        function test_rows_and_badge() {
            const frame = createTemporaryObject(rowsComponent, stage)
            waitForRendering(frame)
            VeltoTest.verifyAccessible(frame)
            compare(frame.badge.text, AppStrings.settingsPermissionsMissingBadge(2))
            verify(frame.rows.model.refreshing)
            verify(!frame.badge.model.refreshing)
            const mic = findChild(frame, "permissionRow0")
            verify(findChild(mic, "allowedChip").visible)
            compare(findChild(mic, "manageButton").Accessible.name,
                    AppStrings.settingsPermissionsManageA11y(VeltoStrings.text("mac.settings.permissions.microphone")))
            const ax = findChild(frame, "permissionRow2")
            mouseClick(findChild(ax, "requestButton"))
            compare(frame.fixture.openedPanes(), ["Privacy_Accessibility"])
            verify(frame.fixture.center.accessibilityGuide.showing)
            verify(findChild(findChild(frame, "permissionRow3"), "optionalBadge").visible)
            frame.fixture.state = "ready"
            compare(frame.badge.text, VeltoStrings.text("mac.settings.permissions.ready_badge"))
            verify(!frame.fixture.center.accessibilityGuide.showing)
        }

        function test_guide_content() {
            const frame = createTemporaryObject(guideComponent, stage)
            waitForRendering(frame)
            VeltoTest.verifyAccessible(frame)
            compare(findChild(frame, "guideHeader").text, AppStrings.permissionsGuideDrag("Velto"))
            compare(findChild(frame, "guideAppTile").Accessible.name, AppStrings.permissionsGuideDragA11y("Velto"))
            mouseClick(findChild(frame, "guideClose"))
            compare(frame.dismissed, 1)
        }
    }
}
