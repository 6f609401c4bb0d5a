import QtQuick
import Velto.Kit
import Velto.Settings

// The circle with the initials of the signed-in person, 56 across. Not read out.
Rectangle {
    id: root
    property string name
    property VeltoPalette palette: VeltoTheme.current
    objectName: "accountMonogramAvatar"
    width: 56
    height: 56
    radius: 28
    color: root.palette.accentSoft
    Accessible.ignored: true

    VeltoText {
        objectName: "accountInitials"
        anchors.centerIn: parent
        text: AccountSettingsEnvironment.initials(root.name)
        font: VeltoType.relative(20, VeltoType.Semibold, "headline")
        color: root.palette.selection
        palette: root.palette
        Accessible.ignored: true
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(root.palette.selection.r, root.palette.selection.g, root.palette.selection.b, 0.22)
    }
}
