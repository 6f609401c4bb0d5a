import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The people picker adding to the demo team folder.
Rectangle {
    width: 640
    height: 820
    color: VeltoTheme.current.canvas
    FoldersSample { id: sample; scenario: "manager" }
    FolderPeopleSection {
        x: 32
        y: 32
        width: parent.width - 64
        model: sample.model
        Component.onCompleted: sample.model.openPicker(false)
    }
}
