import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// One meeting of a folder page: the meeting card (badge, title, first transcript line, start)
// with a chevron, or a spinner while it is being fetched, and under it the failure line with its
// retry. Every row is disabled while any meeting of the page opens. A row scrolled out of view
// while its meeting opens ends that opening.
Item {
    id: root
    required property var meeting
    required property FolderPageModel model
    // Whether the row shows in its page's viewport.
    property bool inView: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool opening: root.model.openingMeeting === root.meeting.id
    readonly property bool idle: root.model.openingMeeting.length === 0
    readonly property bool failed: root.model.failedMeetingId === root.meeting.id && root.model.meetingErrorText.length > 0

    objectName: "folderMeeting." + root.meeting.id
    implicitHeight: column.implicitHeight
    onInViewChanged: if (!root.inView && root.opening) root.model.rowGone(root.meeting.id)

    Column {
        id: column
        width: root.width
        spacing: 8

        Item {
            objectName: "folderMeetingCard"
            width: parent.width
            height: card.implicitHeight
            activeFocusOnTab: root.idle
            Accessible.role: Accessible.Button
            Accessible.name: root.meeting.openName
            Accessible.onPressAction: if (root.idle) root.model.openMeeting(root.meeting.id)
            Keys.onReturnPressed: if (root.idle) root.model.openMeeting(root.meeting.id)
            Keys.onSpacePressed: if (root.idle) root.model.openMeeting(root.meeting.id)
            TapHandler {
                enabled: root.idle
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: root.model.openMeeting(root.meeting.id)
            }
        VeltoMeetingCardStyle {
            id: card
            anchors.fill: parent
            isEnabled: root.idle
            palette: root.palette
            Accessible.ignored: true

            Row {
                width: card.width - 32
                spacing: 14
                VeltoConversationBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    isVoiceNote: false
                    palette: root.palette
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36 - 14 - 14 - 18
                    spacing: 4
                    VeltoText {
                        objectName: "folderMeetingTitle"
                        width: parent.width
                        text: root.meeting.title
                        wrapMode: Text.Wrap
                        font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                        palette: root.palette
                        Accessible.ignored: true
                    }
                    VeltoText {
                        objectName: "folderMeetingLine"
                        width: parent.width
                        visible: root.meeting.line.length > 0
                        text: root.meeting.line
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                        Accessible.ignored: true
                    }
                    VeltoText {
                        width: parent.width
                        text: root.meeting.start
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                        Accessible.ignored: true
                    }
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    BusyIndicator {
                        objectName: "folderMeetingSpinner"
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        visible: root.opening
                        running: root.opening
                        Accessible.ignored: true
                    }
                    PhIcon {
                        anchors.centerIn: parent
                        visible: !root.opening
                        systemName: "chevron.right"
                        size: 12
                        color: root.palette.inkSecondary
                    }
                }
            }
        }
        }
        Item {
            objectName: "folderMeetingFailure"
            visible: root.failed
            width: parent.width
            height: visible ? Math.max(errorText.implicitHeight, retry.implicitHeight) : 0
            VeltoText {
                id: errorText
                x: 16
                width: parent.width - 32 - retry.width - 8
                text: root.model.meetingErrorText
                wrapMode: Text.Wrap
                font: VeltoType.style("callout")
                color: root.palette.dangerInk
                palette: root.palette
            }
            VeltoSecondaryButton {
                id: retry
                objectName: "folderMeetingRetry"
                anchors.right: parent.right
                anchors.rightMargin: 16
                color: root.palette.ink
                minWidth: 44
                size: VeltoButtons.Compact
                text: VeltoStrings.text("mac.folders.detail.retry")
                isEnabled: root.idle
                palette: root.palette
                onClicked: root.model.openMeeting(root.meeting.id)
            }
        }
    }
}
