import QtQuick
import Velto.Kit
import Velto.Notes
import Velto.Notes.Previews

// The tags row empty with "no topics", with chips, with a removal waiting and with a problem.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 560
    implicitHeight: 420

    MeetingTagsSample { id: empty; emptyTopics: true }
    MeetingTagsSample { id: chips; tagNames: ["Roadmap", "Budget review", "Hiring", "Q3 launch"] }
    MeetingTagsSample { id: waiting; tagNames: ["Roadmap", "Budget review"]; removalWaiting: true }
    MeetingTagsSample {
        id: failing
        tagNames: ["Roadmap"]
        writerProblem: "The topic tags could not be stored."
    }

    Column {
        x: 24; y: 24
        spacing: 28
        Repeater {
            model: [empty, chips, waiting, failing]
            delegate: MeetingTagsRow {
                required property var modelData
                width: 300
                model: modelData.model
            }
        }
    }
}
