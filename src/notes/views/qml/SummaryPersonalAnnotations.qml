import QtQuick
import Velto.Kit
import Velto.Notes

// The user's own notes beside the generated note: each personal note as a card (on a light ground
// of the accent, the note label with its icon and the time button that shows the moment in the
// transcript, over the note in italics), each card followed by its upload state; then the
// notebook's text under its heading when there is one. Both are the user's own text, drawn as
// plain text in the note text style.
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
    spacing: 12

    Repeater {
        model: root.notes
        delegate: Column {
            id: entry
            required property var modelData
            objectName: "personalNote." + entry.modelData.id
            width: root.width
            spacing: root.spacing
            // The note card: its label and time button over the note in italics.
            Rectangle {
                objectName: "personalNoteCard"
                width: entry.width
                height: card.implicitHeight + 24
                radius: 10
                color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.06)
                border.width: 0
                Column {
                    id: card
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 6
                    Item {
                        width: parent.width
                        implicitHeight: Math.max(noteLabel.implicitHeight, timeButton.implicitHeight)
                        PhLabel {
                            id: noteLabel
                            objectName: "personalNoteLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            title: VeltoStrings.text("mac.notes.personal.label")
                            systemImage: "note.text"
                            font: VeltoType.style("caption", VeltoType.Medium)
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                        VeltoButton {
                            id: timeButton
                            objectName: "personalNoteTime"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            kind: VeltoButtons.Link
                            size: VeltoButtons.Regular
                            text: AppStrings.notesPersonalOpenA11y(entry.modelData.time)
                            palette: root.palette
                            label: Component {
                                Row {
                                    spacing: 5
                                    VeltoText {
                                        objectName: "personalNoteTimeLabel"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: entry.modelData.time
                                        // Digits of one width: the monospace face.
                                        font: VeltoType.style("caption", VeltoType.Regular, true)
                                        color: timeButton.look.text
                                        Accessible.ignored: true
                                    }
                                    PhIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        systemName: "arrow-up-right"
                                        size: VeltoType.style("caption2").pixelSize
                                        color: timeButton.look.text
                                    }
                                }
                            }
                            onClicked: root.jump(entry.modelData.id)
                            VeltoIconTooltip { title: VeltoStrings.text("mac.notes.personal.open_help") }
                        }
                    }
                    NoteText {
                        objectName: "personalNoteText"
                        width: parent.width
                        text: entry.modelData.text
                        italic: true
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
        spacing: 10
        VeltoText {
            text: VeltoStrings.text("mac.meeting.live.notes_title")
            font: VeltoTheme.headline
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        NoteText {
            objectName: "olderNotes"
            width: parent.width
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
