import QtQuick
import Velto.Kit
import Velto.Workspace
import Velto.Workspace.Previews

// The filing sheet of a workspace meeting over the filing fixture in one of its scenarios, open
// over the window as the meeting's page presents it; drawn once the fixture is ready.
Rectangle {
    id: root
    property string scenario: "list"
    readonly property bool ready: fixture.ready
    readonly property alias sheet: sheet
    function fixtureRequests(method, path) { return fixture.requests(method, path) }
    function fixtureOnline(online) { fixture.setOnline(online) }
    function fixtureFailNextFollow() { fixture.failNextFollow() }
    width: 620
    height: 600
    color: VeltoTheme.current.background

    WorkspaceFilingSheet {
        id: sheet
        sheet: fixture.sheet
        visible: !!fixture.sheet
    }
    // Last, so that it goes after the views that show its models.
    WorkspaceFilingFixture {
        id: fixture
        scenario: root.scenario
    }
}
