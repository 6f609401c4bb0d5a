import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// What the team folder carries into its next meeting: last week's decisions and the actions
// still open, one due soon, one only its owner may tick.
Rectangle {
    width: 600
    height: 420
    color: VeltoTheme.current.background
    FolderPagesSample { id: sample; summary: "both" }
    FromLastTimeView {
        x: 24
        y: 24
        width: 520
        model: sample.fromLastTime
    }
}
