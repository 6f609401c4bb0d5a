import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews

// The search sheet with settings, local and workspace hits for “budget”.
Item {
    id: root
    width: 680
    height: 480
    property SearchFixture fixture: SearchFixture {}
    SearchView { anchors.fill: parent; search: root.fixture.search }
    Component.onCompleted: root.fixture.search.query = "budget"
}
