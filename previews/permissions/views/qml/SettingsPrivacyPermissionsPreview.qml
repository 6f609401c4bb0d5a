import QtQuick
import Velto.Kit
import Velto.Settings
import Velto.Permissions
import Velto.Permissions.Previews

// The privacy page's permissions card: the rows with their readiness badge (by default the
// microphone granted, two required ones missing).
Rectangle {
    id: root
    property string permissionState: "microphone"
    color: VeltoTheme.current.backdrop
    PermissionsFixture { id: fixture; state: root.permissionState }
    SettingsGroup {
        x: 32
        y: 32
        width: root.width - 64
        anchor: "permissions"
        headerAccessory: SettingsPermissionsReadinessBadge { width: 120; center: fixture.center }
        SettingsPermissionsRows { width: parent.width; center: fixture.center }
    }
}
