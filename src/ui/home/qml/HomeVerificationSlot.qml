import QtQuick
import Velto.Kit

// Where the e-mail verification reminder goes: until the sign-in views fill it, the address that
// waits for its confirmation.
Rectangle {
    id: root
    property string address
    property VeltoPalette palette: VeltoTheme.current
    objectName: "verificationReminder"
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: root.palette.warningSoft
    border.color: root.palette.hairline
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.home.verification.title")

    Column {
        id: column
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 2
        VeltoText {
            text: VeltoStrings.text("mac.home.verification.title")
            font: VeltoType.fixed(13, VeltoType.Semibold)
            color: root.palette.ink
            palette: root.palette
        }
        VeltoText {
            objectName: "verificationAddress"
            text: root.address
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
}
