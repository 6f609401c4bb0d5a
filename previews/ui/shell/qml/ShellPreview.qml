import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews

// The shell on Home with stand-in pages.
Rectangle {
    id: root
    width: 1180
    height: 760
    color: VeltoTheme.current.background
    property ShellFixture fixture: ShellFixture {}
    AppShellView { anchors.fill: parent; controller: root.fixture.controller }
}
