import QtQuick
import Velto.Kit
import Velto.Meeting

// One meeting card of the home timeline: the kind badge, the title (a freshly generated title of a
// local meeting plays its arrival), the participants and a one-line detail, and on the right the
// start time and the duration. It only shows `entry`, one row of HomeModel.entries.
VeltoMeetingCardStyle {
    id: root
    required property var entry
    property Flickable container: null
    readonly property bool hasParticipants: root.entry.participants.length > 0

    objectName: "timelineRow"
    accessibleName: root.entry.title
    palette: VeltoTheme.current

    Item {
        width: parent ? parent.width : 0
        implicitHeight: Math.max(badge.height, texts.implicitHeight, times.implicitHeight)
        height: implicitHeight

        VeltoConversationBadge {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            isVoiceNote: root.entry.isVoiceNote
            palette: root.palette
        }

        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: 14
            anchors.right: times.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            GeneratedMeetingTitle {
                objectName: "rowTitle"
                width: parent.width
                title: root.entry.title
                changeTitle: root.entry.changeTitle
                changeCreatedAt: root.entry.changeCreatedAt
                container: root.container
                font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                color: root.palette.ink
                maximumLineCount: 1
            }
            Row {
                width: parent.width
                spacing: 8
                VeltoText {
                    id: people
                    objectName: "rowParticipants"
                    visible: root.hasParticipants
                    width: Math.min(implicitWidth, parent.width * 0.6)
                    text: root.entry.participants
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                VeltoText {
                    objectName: "rowSeparator"
                    visible: root.hasParticipants
                    text: "\u00B7"
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                    Accessible.ignored: true
                }
                VeltoText {
                    objectName: "rowDetail"
                    width: parent.width - (root.hasParticipants ? people.width + 16 + 6 : 0)
                    text: root.entry.detail
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }

        Column {
            id: times
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VeltoText {
                objectName: "rowTime"
                anchors.right: parent.right
                text: root.entry.time
                font: VeltoType.style("caption", VeltoType.Medium, true)
                color: root.palette.ink
                palette: root.palette
            }
            VeltoText {
                objectName: "rowDuration"
                anchors.right: parent.right
                text: root.entry.duration
                font: VeltoType.fixed(11, VeltoType.Medium, true)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
    }
}
