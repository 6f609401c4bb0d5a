import QtQuick
import QtQuick.Window
import Velto.Kit

// The prompt's window: only a close button, which answers as Later.
Window {
    id: window
    required property QtObject prompt
    title: window.prompt.title
    flags: Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    width: 420
    height: view.implicitHeight
    minimumWidth: 420
    maximumWidth: 420
    minimumHeight: view.implicitHeight
    maximumHeight: view.implicitHeight
    color: VeltoTheme.current.surface
    onClosing: window.prompt.windowClosing()

    UpdatePromptView {
        id: view
        anchors.fill: parent
        prompt: window.prompt
    }
}
