import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The primary button of a sign-in screen: its title, or a small spinner while the screen works.
VeltoProminentButton {
    id: root
    property string title
    property bool working: false
    text: root.working ? "" : root.title
    minWidth: 44
    fillsWidth: true
    Accessible.name: root.title

    BusyIndicator {
        objectName: "submitSpinner"
        anchors.centerIn: parent
        width: 16
        height: 16
        visible: root.working
        running: root.working
        Accessible.ignored: true
    }
}
