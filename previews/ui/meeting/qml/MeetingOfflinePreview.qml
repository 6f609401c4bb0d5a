import QtQuick
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The meeting page of the development service's demo meeting: the offline page.
Item {
    implicitWidth: 1000
    implicitHeight: 900
    // Drawn once the page has read its meeting.
    readonly property bool ready: sample.model !== null && sample.model.loaded
    MeetingPageSample { id: sample; kind: "offline" }
    MeetingDetailView {
        anchors.fill: parent
        model: sample.model
    }
}
