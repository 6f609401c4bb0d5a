import QtQuick
import QtQuick.Window
import Velto.Kit

// The standard driver's window: one small window that follows the update cycle.
Window {
    id: window
    // The driver (StandardUpdateDriver): phase, title, message, progress, canSkip, accept(),
    // decline(), skip().
    required property QtObject driver
    readonly property string phase: window.driver.phase
    readonly property VeltoPalette palette: VeltoTheme.current

    title: window.driver.title
    flags: Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    width: 420
    height: content.implicitHeight
    minimumWidth: 420
    maximumWidth: 420
    color: window.palette.surface
    onClosing: close => {
        // Closing answers as the other button; a step that can't be stopped keeps its window.
        if (window.phase === "extracting" || window.phase === "installing") {
            close.accepted = false
            return
        }
        window.driver.windowClosing()
    }

    UpdateStatusView {
        id: content
        anchors.fill: parent
        driver: window.driver
    }
}
