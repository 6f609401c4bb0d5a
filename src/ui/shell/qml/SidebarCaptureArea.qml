import QtQuick
import Velto.Kit
import Velto.Shell

// The capture area under the brand: the start-meeting and voice-note buttons, or, while the
// recorder is busy, the cell that shows the running capture and opens it. The sidebar gives it a
// fixed height so that the section rows never move.
Column {
    id: root
    required property CaptureAreaModel model
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool collapsed: root.model.collapsed

    spacing: 6

    // A capture button: the kit's button look around an icon and, unless collapsed, the title.
    component CaptureButton: Item {
        id: button
        property string title
        property int kind: VeltoButtons.Primary
        property bool collapsed: false
        property VeltoPalette palette: VeltoTheme.current
        default property alias icon: iconHolder.data
        readonly property bool hovered: hover.hovered
        readonly property bool pressed: tap.pressed
        readonly property var look: VeltoButtons.look(button.kind, false, undefined, true, button.hovered, button.pressed,
                                                      AccessibilitySettings.reduceMotion, button.palette)
        readonly property int size: button.collapsed ? VeltoButtons.Capsule : VeltoButtons.Sidebar
        signal clicked()

        implicitWidth: Math.max(44, label.implicitWidth + 2 * VeltoButtons.horizontalPadding(button.size))
        implicitHeight: Math.max(40, VeltoButtons.minHeight(button.size))
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: button.title
        Accessible.onPressAction: button.clicked()
        Keys.onSpacePressed: button.clicked()
        Keys.onReturnPressed: button.clicked()

        VeltoButtonBody {
            anchors.fill: parent
            look: button.look
            hovered: button.hovered
            pressed: button.pressed

            Row {
                id: label
                x: button.collapsed ? (parent.width - width) / 2 : VeltoButtons.horizontalPadding(button.size)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Item {
                    id: iconHolder
                    width: childrenRect.width
                    height: childrenRect.height
                    anchors.verticalCenter: parent.verticalCenter
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !button.collapsed
                    text: button.title
                    palette: button.palette
                    color: button.look.text
                    font: VeltoType.fixed(13, VeltoType.Semibold)
                    Accessible.ignored: true
                }
            }
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: tap
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: button.clicked()
        }
        VeltoIconTooltip {
            title: button.title
        }
    }

    CaptureButton {
        id: startMeeting
        objectName: "startMeetingButton"
        visible: !root.model.showsCell
        width: root.width
        collapsed: root.collapsed
        palette: root.palette
        title: ShellStrings.text("mac.home.capture.start_meeting")
        kind: VeltoButtons.Primary
        onClicked: root.model.startMeeting()
        PhIcon {
            systemName: "sidebar-phone-plus-bold"
            size: 18
            palette: root.palette
            color: startMeeting.look.text
        }
    }
    CaptureButton {
        objectName: "voiceNoteButton"
        visible: !root.model.showsCell
        width: root.width
        collapsed: root.collapsed
        palette: root.palette
        title: ShellStrings.text("mac.home.capture.voice_note")
        kind: VeltoButtons.Secondary
        onClicked: root.model.startVoiceNote()
        Rectangle {
            width: 24
            height: 24
            radius: 7
            color: root.palette.coralSoft
            PhIcon {
                anchors.centerIn: parent
                systemName: "sidebar-voicemail-bold"
                size: 15
                palette: root.palette
                color: root.palette.coral
            }
        }
    }

    // The running capture: its indicator, kind, status and elapsed time over the capture glow.
    VeltoRowButton {
        id: cell
        objectName: "activeCaptureCell"
        // The kind shown when the cell was drawn is the one its action opens.
        readonly property string shownKind: root.model.kind
        visible: root.model.showsCell
        width: root.width
        height: root.collapsed ? 40 : 60
        implicitHeight: height
        highlightsOnHover: true
        horizontalPadding: 0
        palette: root.palette
        text: root.model.accessibleLabel
        Accessible.description: root.model.statusText
        onClicked: root.model.openCapture(cell.shownKind)

        VeltoAurora {
            objectName: "captureAurora"
            parent: cell
            z: -2
            anchors.fill: parent
            active: root.model.listening
            cornerRadius: 11
            placement: VeltoAurora.Capture
            palette: root.palette
        }
        VeltoRectangularGlow {
            parent: cell
            z: -1
            x: 0
            y: 2
            width: cell.width
            height: cell.height
            glowRadius: 5
            spread: 0
            cornerRadius: 11 + 5
            color: Qt.rgba(0, 0, 0, 0.05)
        }
        Rectangle {
            objectName: "captureCellSurface"
            parent: cell
            z: -1
            anchors.fill: parent
            radius: 11
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }

        Item {
            width: parent.width
            height: cell.height

            Row {
                x: root.collapsed ? (parent.width - width) / 2 : 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Item {
                    objectName: "captureIndicator"
                    width: root.collapsed ? 23 : 30
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    VeltoActivityMark {
                        objectName: "captureActivityMark"
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        visible: root.model.processing
                        processing: root.model.processing
                    }
                    AnimatedListeningLine {
                        objectName: "captureListeningLine"
                        anchors.fill: parent
                        visible: !root.model.processing
                        active: root.model.listening && visible
                        level: root.model.microphoneLevel
                        reduceMotion: root.model.reduceMotion
                        palette: root.palette
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.collapsed
                    spacing: 5
                    VeltoText {
                        objectName: "captureTitle"
                        width: Math.min(implicitWidth, cell.width - 60)
                        text: root.model.title
                        palette: root.palette
                        font: VeltoType.fixed(12, VeltoType.Semibold)
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Row {
                        spacing: 5
                        VeltoText {
                            objectName: "captureStatus"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.model.statusText
                            palette: root.palette
                            color: root.palette.inkSecondary
                            font: VeltoType.fixed(11, VeltoType.Regular)
                            maximumLineCount: 1
                            Accessible.ignored: true
                        }
                        VeltoText {
                            objectName: "captureElapsed"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.model.elapsed
                            palette: root.palette
                            color: root.palette.inkSecondary
                            // Digits of one width, so that the time does not jitter as it counts.
                            font: VeltoType.fixed(11, VeltoType.Regular, true)
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }

    Binding {
        target: root.model
        property: "viewVisible"
        value: root.visible && cell.visible
    }
}
