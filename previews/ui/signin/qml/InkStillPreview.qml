import QtQuick
import Velto.Kit
import Velto.SignIn

// The ink field standing still, as reduce motion shows it: the artwork's pattern on the left,
// the permission screens' on the right.
Rectangle {
    id: root
    color: VeltoTheme.current.backdrop
    Component.onCompleted: AccessibilitySettings.reduceMotion = true
    Component.onDestruction: AccessibilitySettings.followDesktop()
    Row {
        anchors.fill: parent
        AuthFlowingInk {
            width: root.width / 2
            height: root.height
            pattern: AuthFlowingInk.Circulating
        }
        AuthFlowingInk {
            width: root.width / 2
            height: root.height
            pattern: AuthFlowingInk.PermissionWaves
        }
    }
}
