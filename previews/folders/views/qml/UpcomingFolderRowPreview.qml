import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The series row in the agenda's options popover, in its forms: the weekly standup that the team
// folder follows (closed, then open on what last time left, with the start line), and a recurring
// design review that no folder follows, with the filing menu. `skipped` skips the standup.
Rectangle {
    id: root
    property bool skipped: false
    width: 1200
    height: 620
    color: VeltoTheme.current.background
    FolderPagesSample { id: followed; series: "followed" }
    FolderPagesSample { id: opened; series: "followed"; summary: "both" }
    FolderPagesSample { id: unfollowed; series: "unfollowed" }
    Component.onCompleted: if (root.skipped) followed.upcomingRow.toggleSkip()

    Row {
        x: 24
        y: 24
        spacing: 24
        Repeater {
            model: [
                { "sample": followed, "open": false, "title": "Weekly standup" },
                { "sample": opened, "open": true, "title": "Weekly standup" },
                { "sample": unfollowed, "open": false, "title": "Design review" }
            ]
            delegate: Rectangle {
                required property var modelData
                width: 360
                height: card.implicitHeight + 40
                radius: 10
                color: VeltoTheme.current.fieldSurface
                border.color: VeltoTheme.current.hairline
                Column {
                    id: card
                    x: 20
                    y: 20
                    width: 320
                    spacing: 12
                    VeltoText { text: modelData.title; font: VeltoType.style("headline") }
                    Rectangle { width: 320; height: 1; color: VeltoTheme.current.hairline }
                    UpcomingFolderRow {
                        width: 320
                        model: modelData.sample.upcomingRow
                        summaryModel: modelData.sample.fromLastTime
                        menuModel: modelData.sample.filingMenu
                        expanded: modelData.open
                    }
                }
            }
        }
    }
}
