import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews

// The shell with the sidebar collapsed and a meeting pushed above a folder.
Rectangle {
    id: root
    width: 1180
    height: 760
    color: VeltoTheme.current.background
    property ShellFixture fixture: ShellFixture {}
    AppShellView { id: shell; anchors.fill: parent; controller: root.fixture.controller }
    Component.onCompleted: {
        fixture.addFolder("f1", "Customer calls")
        const id = fixture.addMeeting("Weekly sync with Acme", "r1")
        fixture.controller.reduceMotion = true  // a still: no sidebar animation
        fixture.controller.toggleSidebar()
        fixture.controller.router.openFolder("f1")
        fixture.controller.router.openMeeting(id, "title", "")
    }
}
