import QtQuick
import Velto.Kit

// The meeting's Ask pane beside the live transcript. Until the in-meeting Ask arrives this is
// its place, with a line saying what will be asked here; `cited` is what the pane calls for a
// source it cites (kind, meetingId, segmentId, startMs, session).
Rectangle {
    id: root
    property var cited: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "meetingAskPane"
    radius: 18
    color: root.palette.surface
    border.color: root.palette.hairline
    border.width: 1
    Accessible.role: Accessible.Pane
    Accessible.name: title.text

    Column {
        x: 24; y: 24
        width: root.width - 48
        spacing: 8
        PhIcon {
            systemName: "sparkles"
            size: 22
            color: root.palette.accentInk
        }
        VeltoText {
            id: title
            width: parent.width
            text: VeltoStrings.text("mac.meeting.live.ask_placeholder")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("headline")
            color: root.palette.ink
            Accessible.ignored: true
        }
        VeltoText {
            width: parent.width
            text: VeltoStrings.text("mac.meeting.live.ask_placeholder_detail")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
        }
    }
}
