import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The recap channel's editor with two chat workspaces to post through: the second chosen, which
// has no default channel, so the list of its channels shows at once.
Rectangle {
    width: 600
    height: 620
    color: VeltoTheme.current.background
    // Drawn once the second workspace's channels have come.
    readonly property bool ready: sample.recapChannel.picker !== null && sample.recapChannel.picker.loaded
    FolderPagesSample { id: sample; recapTargets: "two" }
    FolderRecapChannelView {
        x: 24
        y: 24
        width: 492
        folderId: "fld_team"
        model: sample.recapChannel
    }
    Component.onCompleted: {
        sample.recapChannel.beginEditing()
        sample.recapChannel.selectTarget("conn_chat_design")
    }
}
