import QtQuick
import Velto.Kit
import Velto.Prompts

// The offer over the desktop's backdrop, with a fresh 45 s countdown.
Rectangle {
    color: VeltoTheme.current.canvas
    implicitWidth: 520
    implicitHeight: 180
    MeetingPromptView {
        anchors.centerIn: parent
        actions: PromptActions {
            shownAt: new Date(Date.now() - 12000)
            deadline: new Date(Date.now() + 33000)
            ignoreTitle: AppStrings.detectionPromptIgnoreService("Zoom")
        }
        isHovered: true
    }
}
