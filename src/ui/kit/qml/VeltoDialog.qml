import QtQuick
import QtQuick.Controls
import Velto.Kit

// A standard dialog whose title, body, buttons and fields take the appearance's colours. On the
// accessibility bus it is a dialog named by its title (an alert with `alert`, described by
// `accessibleDescription`, the alert's message).
Dialog {
    id: dialog
    property bool alert: false
    property string accessibleDescription: ""
    Component.onCompleted: VeltoTheme.paintControls(dialog)
    Connections {
        target: VeltoTheme
        function onCurrentChanged() { VeltoTheme.paintControls(dialog) }
    }
    VeltoPopupAccessible {
        popup: dialog
        name: dialog.title
        description: dialog.accessibleDescription
        role: dialog.alert ? Accessible.AlertMessage : 0
    }
}
