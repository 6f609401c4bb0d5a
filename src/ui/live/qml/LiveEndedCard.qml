import QtQuick
import Velto.Kit

// After the capture: whether the meeting was saved, and the way back.
Rectangle {
    id: root
    property string title
    property string body
    property VeltoPalette palette: VeltoTheme.current
    signal back()

    objectName: "endedCard"
    implicitHeight: column.implicitHeight + 48
    radius: 18
    color: root.palette.surface

    Column {
        id: column
        x: 24; y: 24
        width: root.width - 48
        spacing: 12
        VeltoText {
            objectName: "endedTitle"
            width: parent.width
            text: root.title
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            color: root.palette.ink
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }
        VeltoText {
            objectName: "endedBody"
            width: parent.width
            text: root.body
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            color: root.palette.inkSecondary
        }
        VeltoSecondaryButton {
            objectName: "endedBack"
            text: VeltoStrings.text("mac.meeting.live.back")
            color: root.palette.ink
            minWidth: 44
            size: VeltoButtons.Regular
            palette: root.palette
            onClicked: root.back()
        }
    }
}
