import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The delete confirmation of a local meeting with a service copy, a recording and screenshots.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 640
    height: 460
    MeetingSamples { id: samples }
    DeleteMeetingDialog {
        anchors.fill: parent
        model: samples.deleteDialog(false, true, 3, true)
        isPresented: true
    }
}
