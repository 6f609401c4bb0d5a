import QtQuick
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The export menu's button and its items with a note, and the alert of a failed export.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 560
    height: 460
    MeetingSamples { id: samples }
    readonly property var menuModel: samples.exportMenu(true)

    ExportMenu {
        x: 24
        y: 24
        model: root.menuModel
    }
    Rectangle {
        x: 24
        y: 68
        width: 260
        height: items.implicitHeight + 16
        radius: 10
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        Column {
            id: items
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 3
            Repeater {
                model: root.menuModel.formatTitles
                VeltoDropdownItem { required property string modelData; text: modelData }
            }
            Rectangle { width: parent.width; height: 1; color: VeltoTheme.current.hairline }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.export.summary_markdown") }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.export.transcript_markdown") }
            Rectangle { width: parent.width; height: 1; color: VeltoTheme.current.hairline }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.export.copy") }
        }
    }
    Component.onCompleted: {
        samples.failExports(root.menuModel, VeltoStrings.text("mac.export.pdf_layout_failed"))
        root.menuModel.exportFormat(2)
    }
}
