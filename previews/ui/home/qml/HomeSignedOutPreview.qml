import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// Signed out, with no reminder, no name in the greeting and only the meetings on this computer.
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample; signedIn: false }
    HomeView {
        anchors.fill: parent
        model: sample.model
        verification: sample.verification
        animated: false
    }
}
