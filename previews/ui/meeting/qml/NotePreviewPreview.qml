import QtQuick
import Velto.Kit
import Velto.Meeting
import Velto.Notes
import Velto.Meeting.Previews

// The note of the demo meeting while the service still writes it: the streamed preview.
Rectangle {
    implicitWidth: 720
    implicitHeight: 420
    color: VeltoTheme.current.background
    readonly property bool ready: sample.model !== null
    MeetingPageSample { id: sample; kind: "finishing" }
    MeetingNotePreviewView {
        x: 28
        y: 22
        width: parent.width - 56
        preview: sample.model ? sample.model.notesTab.preview : ({overview: "", lines: []})
    }
}
