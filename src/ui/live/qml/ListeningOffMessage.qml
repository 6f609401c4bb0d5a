import QtQuick
import Velto.Kit

// Shown while listening is paused: a title and a line of detail on a rounded card.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: Math.max(title.implicitWidth, detail.implicitWidth) + 24
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: root.palette.background
    Accessible.role: Accessible.StaticText
    Accessible.name: title.text + ". " + detail.text

    Column {
        id: column
        x: 12; y: 12
        width: root.width - 24
        spacing: 4
        VeltoText {
            id: title
            objectName: "listeningOffTitle"
            width: parent.width
            text: VeltoStrings.text("mac.meeting.workspace.listening_off")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("callout", VeltoType.Semibold)
            color: root.palette.ink
            Accessible.ignored: true
        }
        VeltoText {
            id: detail
            objectName: "listeningOffDetail"
            width: parent.width
            text: VeltoStrings.text("mac.meeting.workspace.listening_off_detail")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            Accessible.ignored: true
        }
    }
}
