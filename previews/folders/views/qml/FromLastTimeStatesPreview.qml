import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The summary's other forms: nothing left open, a folder's first meeting, and, offline and
// compact, actions of the service that cannot be ticked beside a local one that can.
Rectangle {
    width: 600
    height: 420
    color: VeltoTheme.current.background
    FolderPagesSample { id: nothing; summary: "nothing" }
    FolderPagesSample { id: first; summary: "first" }
    FolderPagesSample { id: offline; summary: "open"; online: false }
    Column {
        x: 24
        y: 24
        width: 520
        spacing: 24
        FromLastTimeView { width: parent.width; model: nothing.fromLastTime }
        FromLastTimeView { width: parent.width; model: first.fromLastTime }
        FromLastTimeView {
            width: parent.width
            model: offline.fromLastTime
            Component.onCompleted: model.compact = true
        }
    }
}
