import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// A sign-in that waits on the browser: a small spinner, the waiting text, and a Cancel link.
RowLayout {
    id: root
    property string text
    property real rowHeight: 44
    property bool themedText: true
    property VeltoPalette palette: VeltoTheme.current
    property string cancelName: "waitingCancel"
    signal cancelled()
    spacing: 8
    Layout.fillWidth: true
    Layout.minimumHeight: root.rowHeight

    BusyIndicator {
        running: root.visible
        Layout.preferredWidth: 16
        Layout.preferredHeight: 16
        Accessible.ignored: true
    }
    VeltoText {
        objectName: "waitingText"
        palette: root.palette
        text: root.text
        color: root.palette.inkSecondary
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        Layout.fillWidth: true
    }
    VeltoButton {
        objectName: root.cancelName
        palette: root.palette
        kind: VeltoButtons.Link
        minWidth: 44
        text: VeltoStrings.text("common.cancel")
        onClicked: root.cancelled()
    }
}
