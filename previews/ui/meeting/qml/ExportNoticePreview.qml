import QtQuick
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// What the page says after an export was written: the file and its folder, the folder to show
// and the path to copy, at the foot of the window.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 640
    height: 320
    MeetingSamples { id: samples }
    readonly property var menuModel: samples.exportMenu(true)

    ExportMenu {
        x: 24
        y: 24
        model: root.menuModel
    }
    Component.onCompleted: {
        samples.writeExports(root.menuModel, "/home/dana/Documents/Hiring sync 2026-12-30 Summary.md")
        root.menuModel.exportSummaryMarkdown()
    }
}
