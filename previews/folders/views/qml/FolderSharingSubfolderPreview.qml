import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The sharing section of a subfolder: shared like its parent.
Rectangle {
    implicitWidth: 640
    implicitHeight: 820
    color: VeltoTheme.current.canvas
    FoldersSample { id: sample; scenario: "subfolder" }
    FolderPeopleSection {
        x: 32
        y: 32
        width: parent.width - 64
        model: sample.model
    }
}
