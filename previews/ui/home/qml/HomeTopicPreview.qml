import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The timeline narrowed to the local topic Roadmap.
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample; topic: "Roadmap" }
    HomeView {
        anchors.fill: parent
        model: sample.model
        verification: sample.verification
        animated: false
    }
}
