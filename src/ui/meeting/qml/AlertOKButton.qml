import QtQuick
import QtQuick.Controls
import Velto.Kit

// The one action of a failure alert: "common.ok" with the cancel role, doing nothing of its own.
VeltoDialogButton {
    objectName: "alertOKButton"
    text: VeltoStrings.text("common.ok")
    highlighted: true
    Accessible.name: text
    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
}
