import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The team folder's recap channel as its manager sees it: the channel in use with the chat
// connection that posts it; the same destination once that connection is gone (it needs
// attention); and a folder without a channel yet.
Rectangle {
    width: 600
    height: 560
    color: VeltoTheme.current.background
    FolderPagesSample { id: posting; recapTargets: "one" }
    FolderPagesSample { id: vanished; recapTargets: "none" }
    FolderPagesSample { id: unset; recapTargets: "one"; withoutDestination: true }
    Column {
        x: 24
        y: 24
        width: 492
        spacing: 28
        FolderRecapChannelView { width: parent.width; folderId: "fld_team"; model: posting.recapChannel }
        FolderRecapChannelView { width: parent.width; folderId: "fld_team"; model: vanished.recapChannel }
        FolderRecapChannelView { width: parent.width; folderId: "fld_team"; model: unset.recapChannel }
    }
}
