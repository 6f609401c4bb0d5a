import QtQuick
import Velto.Kit

// Shown while a capture has no line yet: a waveform that pulses (still under reduce motion) and
// what is being waited for; a problem, when given, in its place with a warning sign.
Item {
    id: root
    property bool voiceNote: false
    property string problem
    property bool preparing: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property string message: root.problem !== "" ? root.problem
        : root.preparing ? VeltoStrings.text("mac.meeting.workspace.preparing_model")
        : root.voiceNote ? VeltoStrings.text("mac.meeting.workspace.listening_to_you")
        : VeltoStrings.text("mac.meeting.workspace.listening_for_conversation")

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 20

    Row {
        id: row
        y: 10
        width: root.width
        spacing: 10
        PhIcon {
            id: symbol
            objectName: root.problem !== "" ? "problemSymbol" : "waveformSymbol"
            anchors.verticalCenter: parent.verticalCenter
            systemName: root.problem !== "" ? "exclamationmark.triangle.fill" : "waveform"
            size: 18
            color: root.problem !== "" ? "#FF9500" : root.palette.accentInk
            readonly property bool pulses: root.problem === "" && root.visible && !AccessibilitySettings.reduceMotion
                                           && visibility.windowVisible
            // From 1 to 0.35 and back over 1.4 s, eased in and out, on the marks' beat.
            opacity: symbol.pulses ? 1 - 0.325 * (1 - Math.cos(2 * Math.PI * clock.seconds / 1.4)) : 1
            VeltoMarkClock {
                id: clock
                running: symbol.pulses
            }
            VeltoWindowVisibility {
                id: visibility
            }
        }
        VeltoText {
            objectName: "placeholderText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - symbol.width - row.spacing)
            text: root.message
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
        }
    }
}
