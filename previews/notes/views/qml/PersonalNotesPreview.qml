import QtQuick
import Velto.Kit
import Velto.Notes

// The user's own notes beside the generated note (waiting, given up, uploaded; the notebook's
// text) and a personal note as the transcript shows it.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 720
    height: 560
    Column {
        x: 28
        y: 24
        width: root.width - 56
        spacing: 28
        SummaryPersonalAnnotations {
            width: parent.width
            notes: [
                { id: "n1", text: "Ask Priya whether the budget covers the second office.", time: "1:05", waitingForUpload: true, uploadError: "" },
                { id: "n2", text: "Send the deck before Friday", time: "12:40", waitingForUpload: false,
                  uploadError: VeltoStrings.text("mac.screenshots.upload.refused") },
                { id: "n3", text: "مراجعة الميزانية", time: "1:02:05", waitingForUpload: false, uploadError: "" },
            ]
            olderNotes: "Hiring plan first, then the office move.\nKeep the launch date."
        }
        TranscriptNoteRow {
            width: parent.width
            text: "Ask Priya whether the budget covers the second office."
            timeLabel: "1:05"
        }
    }
}
