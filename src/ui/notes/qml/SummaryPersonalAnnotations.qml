import QtQuick
import Velto.Kit
import Velto.Notes

// The user's own notes beside the generated note: each personal note as a card whose time button
// shows it in the transcript, each card followed by its upload state; then the notebook's text
// under its heading when there is one. Both are the user's own text, drawn as plain text.
// notes: each {id, text, time, waitingForUpload, uploadError}, in the library's order. Under the
// notebook's text, whether it has reached the service (read while shown).
Column {
    id: root
    property var notes: []
    property string olderNotes
    property string meetingId
    property MeetingNotebookSyncStatus syncStatus: MeetingNotebookSyncStatus {
        notebooks: NotesEnvironment.notebooks
        meetingId: root.meetingId
        shown: root.visible && root.olderNotes.length > 0
    }
    property VeltoPalette palette: VeltoTheme.current
    signal jump(string id)

    objectName: "personalAnnotations"
    spacing: 10

    Repeater {
        model: root.notes
        delegate: Column {
            id: entry
            required property var modelData
            objectName: "personalNote." + entry.modelData.id
            width: root.width
            spacing: 4
            Rectangle {
                width: entry.width
                height: card.implicitHeight + 20
                radius: 10
                color: root.palette.surfaceSecondary
                border.width: 1
                border.color: root.palette.hairline
                Row {
                    id: card
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 10
                    VeltoQuietButton {
                        id: timeButton
                        objectName: "personalNoteTime"
                        size: VeltoButtons.Compact
                        text: AppStrings.notesPersonalLabelAt(entry.modelData.time)
                        palette: root.palette
                        label: Component {
                            VeltoText {
                                text: entry.modelData.time
                                font: VeltoType.fixed(12, VeltoType.Medium, true)
                                color: root.palette.accentInk
                                Accessible.ignored: true
                            }
                        }
                        onClicked: root.jump(entry.modelData.id)
                    }
                    VeltoText {
                        objectName: "personalNoteText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: card.width - card.spacing - timeButton.width
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        text: entry.modelData.text
                        color: root.palette.ink
                        palette: root.palette
                    }
                }
            }
            UploadStatusLabel {
                objectName: "personalNoteUpload"
                isWaiting: !!entry.modelData.waitingForUpload
                error: entry.modelData.uploadError || ""
                palette: root.palette
            }
        }
    }
    Column {
        objectName: "notebookBlock"
        visible: root.olderNotes.length > 0
        width: root.width
        spacing: 6
        VeltoText {
            text: VeltoStrings.text("mac.meeting.live.notes_title")
            font: VeltoType.style("headline", VeltoType.Semibold)
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        VeltoText {
            objectName: "olderNotes"
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.olderNotes
            color: root.palette.ink
            palette: root.palette
        }
        PhLabel {
            objectName: "notebookSync"
            visible: root.syncStatus !== null && root.syncStatus.line.length > 0
            title: root.syncStatus ? root.syncStatus.line : ""
            systemImage: root.syncStatus && root.syncStatus.problem.length > 0 ? "exclamationmark.icloud" : "icloud.and.arrow.up"
            color: root.syncStatus && root.syncStatus.problem.length > 0 ? root.palette.warningInk : root.palette.inkSecondary
            palette: root.palette
        }
    }
}
