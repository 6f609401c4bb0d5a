import QtQuick
import Velto.Kit
import Velto.Meeting

// The meeting page of the development service's demo meeting: the offline page.
Item {
    implicitWidth: 1000
    implicitHeight: 900
    MeetingPageSample { id: sample; kind: "offline" }
    MeetingDetailView {
        anchors.fill: parent
        model: sample.model
    }
}
