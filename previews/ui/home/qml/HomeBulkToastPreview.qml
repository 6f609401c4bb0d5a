import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The toast after two meetings were filed into a folder, with undo.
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
            sample.fileSelection("Roadmap")
        }
    }
}
