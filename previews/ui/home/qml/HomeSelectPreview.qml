import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// Select mode: two meetings selected, a workspace meeting whose filing right is being fetched, and
// a voice note that cannot be filed (dimmed).
Item {
    implicitWidth: 1000
    implicitHeight: 760
    HomeSample { id: sample }
    HomeView {
        anchors.fill: parent
        model: sample.model
        animated: false
        Component.onCompleted: {
            sample.select(["Design review", "Quarterly planning"])
            sample.showChecking("Roadmap review")
        }
    }
}
