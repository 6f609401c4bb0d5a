import QtQuick
import Velto.Kit
import Velto.Workspace
import Velto.Workspace.Previews

// The workspace meeting page as the main window shows it under the back header, over the meeting
// fixture in one of its scenarios; drawn once the fixture is ready.
Rectangle {
    id: root
    property string scenario: "notes"
    readonly property bool ready: fixture.ready
    readonly property alias view: view
    function fixtureRequests(method, path) { return fixture.requests(method, path) }
    function fixtureOnline(online) { fixture.setOnline(online) }
    width: 1000
    height: 900
    color: VeltoTheme.current.background

    WorkspaceMeetingDetailView {
        id: view
        anchors.fill: parent
        model: fixture.page
    }
    // Last, so that it goes after the view that shows its model.
    WorkspaceMeetingFixture {
        id: fixture
        scenario: root.scenario
    }
}
