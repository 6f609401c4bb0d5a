import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The sharing section of the demo folder as a viewer who cannot manage it sees it.
Rectangle {
    implicitWidth: 640
    implicitHeight: 820
    color: VeltoTheme.current.canvas
    FoldersSample { id: sample; scenario: "viewer" }
    FolderPeopleSection {
        x: 32
        y: 32
        width: parent.width - 64
        model: sample.model
    }
}
