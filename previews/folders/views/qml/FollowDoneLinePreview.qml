import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The follow confirmation line in its capsule, as the shell lays it over its bottom edge.
Rectangle {
    width: 560
    height: 120
    color: VeltoTheme.current.background
    FolderPagesSample { id: sample }
    Rectangle {
        anchors.centerIn: parent
        width: line.implicitWidth + 28
        height: line.implicitHeight + 16
        radius: height / 2
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        FollowDoneLine {
            id: line
            anchors.centerIn: parent
            offer: sample.followUndo
            online: true
        }
    }
    Component.onCompleted: sample.showFollow()
}
