import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// A signed-in, unverified account with no meeting yet.
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample; verified: false; empty: true }
    HomeView {
        anchors.fill: parent
        model: sample.model
        verification: sample.verification
        animated: false
    }
}
