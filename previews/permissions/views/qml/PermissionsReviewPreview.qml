import QtQuick
import Velto.Kit
import Velto.Permissions
import Velto.Permissions.Previews

// The review screen over a fixture's permissions.
Rectangle {
    id: root
    property string permissionState: "nothing"
    color: VeltoTheme.current.backdrop
    PermissionsFixture { id: fixture; state: root.permissionState }
    PermissionsView { anchors.fill: parent; center: fixture.center }
}
