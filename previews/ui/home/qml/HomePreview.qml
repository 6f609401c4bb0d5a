import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The demo account's home page at a fixed time, with local meetings and the development service's workspace meetings.
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample }
    HomeView {
        anchors.fill: parent
        model: sample.model
        verification: sample.verification
        animated: false
    }
}
