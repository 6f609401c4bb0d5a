import QtQuick
import QtQuick.Controls
import Velto.Kit

// A standard dialog whose title, body, buttons and fields take the appearance's colours.
Dialog {
    id: dialog
    Component.onCompleted: VeltoTheme.paintControls(dialog)
    Connections {
        target: VeltoTheme
        function onCurrentChanged() { VeltoTheme.paintControls(dialog) }
    }
}
