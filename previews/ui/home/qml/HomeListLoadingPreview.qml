import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The service's meeting list is still coming, and this computer holds no meeting.
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample; list: "loading" }
    HomeView {
        anchors.fill: parent
        model: sample.model
        verification: sample.verification
        animated: false
    }
}
