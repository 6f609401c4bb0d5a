import QtQuick
import Velto.Kit
import Velto.Settings
import Velto.Workspace
import Velto.Workspace.Previews

// The workspace settings page as the settings window shows it, over the workspace fixture in one
// of its scenarios; drawn once the fixture is ready.
Rectangle {
    id: root
    property string scenario: "team"
    readonly property bool ready: fixture.ready
    function fixtureRequests(method, path) { return fixture.requests(method, path) }
    function fixtureRecorder(state) { fixture.setRecorder(state) }
    width: 820
    height: 1100
    color: VeltoTheme.current.background

    Flickable {
        anchors.fill: parent
        anchors.margins: 32
        contentHeight: page.height
        clip: true
        WorkspaceSettingsPage {
            id: page
            width: parent.width
            highlighted: SettingsEnvironment.highlighted
            webBaseUrl: SettingsRowsEnvironment.webBaseUrl
        }
    }
    // Last, so that it goes after the views that show its models.
    WorkspaceViewsFixture {
        id: fixture
        scenario: root.scenario
    }
}
