import QtQuick
import Velto.Kit
import Velto.Permissions

// Whether the three required permissions are granted: "ready" in success colours, or how many are
// missing in warning colours; at the trailing side of the space it is given.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property QtObject center: PermissionsEnvironment.center
    readonly property alias model: readiness
    readonly property string text: readiness.missingCount === 0 ? VeltoStrings.text("mac.settings.permissions.ready_badge")
                                                            : AppStrings.settingsPermissionsMissingBadge(readiness.missingCount)

    objectName: "settingsPermissionsReadinessBadge"
    width: parent ? parent.width : capsule.width
    implicitWidth: capsule.width
    height: capsule.height

    SettingsPermissionsModel {
        id: readiness
        center: root.center
        palette: root.palette
    }

    Rectangle {
        id: capsule
        objectName: "readinessCapsule"
        anchors.right: parent.right
        width: content.implicitWidth + 18
        height: content.implicitHeight + 8
        radius: height / 2
        color: readiness.badgeFill
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 5
            PhIcon { anchors.verticalCenter: parent.verticalCenter; systemName: readiness.badgeSymbol; size: 13; color: readiness.badgeInk }
            VeltoText {
                objectName: "readinessText"
                text: root.text
                font: VeltoType.fixed(12, VeltoType.Medium)
                color: readiness.badgeInk
                Accessible.ignored: true
            }
        }
    }
}
