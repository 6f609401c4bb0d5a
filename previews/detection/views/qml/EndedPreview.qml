import QtQuick
import Velto.Kit
import Velto.Prompts

// The meeting-ended prompt over the desktop's backdrop, a few seconds into its countdown.
Rectangle {
    color: VeltoTheme.current.canvas
    implicitWidth: 620
    implicitHeight: 180
    MeetingEndedView {
        anchors.centerIn: parent
        actions: PromptActions {
            shownAt: new Date(Date.now() - 6000)
            deadline: new Date(Date.now() + 14000)
        }
    }
}
