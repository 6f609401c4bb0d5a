import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The share control in its shapes (link menu, copied, copying, waiting to be published, file
// menu of a local or policy-limited meeting) and the open link menu of a meeting with a note.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 760
    height: 520
    MeetingSamples { id: samples }

    GridLayout {
        x: 24
        y: 24
        columns: 2
        columnSpacing: 24
        rowSpacing: 18
        Repeater {
            model: ["cloud-note", "copied", "busy", "unpublished", "local", "limited"]
            RowLayout {
                required property string modelData
                spacing: 12
                VeltoText { text: modelData; Layout.preferredWidth: 90; color: VeltoTheme.current.inkSecondary }
                ShareControl { model: samples.shareControl(modelData) }
            }
        }
    }
    ShareControl {
        id: open
        x: 24
        y: 200
        model: samples.shareControl("cloud-note")
        Component.onCompleted: Qt.callLater(() => open.dropdown.open())
    }
    Rectangle {
        // Where the open menu's panel shows in the picture (it is a window of its own).
        x: 24
        y: 244
        width: 260
        height: menuColumn.implicitHeight + 16
        radius: 10
        color: VeltoTheme.current.surface
        border.color: VeltoTheme.current.hairline
        Column {
            id: menuColumn
            x: 8
            y: 8
            width: parent.width - 16
            spacing: 3
            ShareLinkMenuHeading {}
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.link.copy_notes"); systemImage: "doc.text" }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.link.copy_transcript"); systemImage: "text.alignleft" }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.link.copy_both"); systemImage: "doc.on.doc" }
            Rectangle { width: parent.width; height: 1; color: VeltoTheme.current.hairline }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.link.manage") + "   2" }
            Rectangle { width: parent.width; height: 1; color: VeltoTheme.current.hairline }
            VeltoDropdownItem { text: VeltoStrings.text("mac.share.send_recap") }
        }
    }
}
