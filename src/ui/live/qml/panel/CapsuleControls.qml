import QtQuick
import Velto.Kit
import Velto.Live

// The capsule's row: Ask, transcript and note open the surfaces; record audio, screenshot and
// pause or resume act on the meeting; after the separator, finish. Hiding the panel from screen
// sharing has no counterpart on this desktop, so that control is left out.
Item {
    id: root
    objectName: "capsuleRow"
    // The root view (toggleSurface, below, tooltipYOffset) and the capsule model.
    required property Item view
    required property var model   // CapsuleModel
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool below: root.view ? root.view.below : true
    readonly property real tooltipYOffset: root.view ? root.view.tooltipYOffset : 0

    implicitWidth: 356
    implicitHeight: 36

    function toggle(surface) { if (root.view) root.view.toggleSurface(surface) }

    Row {
        anchors.centerIn: parent
        spacing: 4

        CapsuleButton {
            id: ask
            objectName: "capsuleAsk"
            bare: true
            control: root.model.ask
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            implicitWidth: askLabel.implicitWidth + 8
            onClicked: root.toggle(0)
            Row {
                id: askLabel
                anchors.centerIn: parent
                spacing: 5
                VeltoLogo {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 23
                    palette: root.palette
                    Accessible.ignored: true
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("panel.capsule.ask_short")
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    Accessible.ignored: true
                }
            }
        }

        CapsuleButton {
            objectName: "capsuleTranscript"
            implicitWidth: 34
            control: root.model.transcript
            accessibleValue: root.model.transcriptAccessibleValue
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            onClicked: root.toggle(1)
            VeltoAssistantIcon {
                objectName: "capsuleAssistantIcon"
                anchors.centerIn: parent
                width: 23
                height: 18
                state: root.model.transcriptIconState
                level: root.model.microphoneLevel
                palette: root.palette
            }
        }

        CapsuleButton {
            objectName: "capsuleNote"
            implicitWidth: 34
            control: root.model.note
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            onClicked: root.toggle(2)
            PhIcon {
                anchors.centerIn: parent
                systemName: root.model.note.icon
                size: 17
                palette: root.palette
                color: root.palette.ink
            }
        }

        CapsuleButton {
            objectName: "capsuleRecordAudio"
            control: root.model.recordAudio
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            onClicked: root.model.toggleAudioTake()
            PhIcon {
                anchors.centerIn: parent
                systemName: root.model.recordAudio.icon
                size: 19
                palette: root.palette
                color: root.model.isRecordingAudio ? root.palette.recording : root.palette.ink
            }
        }

        CapsuleButton {
            id: shot
            objectName: "capsuleScreenshot"
            control: root.model.screenshot
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            tooltipActive: root.model.screenshotFeedback < 0
            onClicked: root.model.captureScreenshot()
            PhIcon {
                objectName: "capsuleShutter"
                anchors.centerIn: parent
                systemName: root.model.screenshot.icon
                size: 17
                palette: root.palette
                color: root.palette.ink
                scale: root.model.shutterClosed ? 0.78 : 1
                opacity: root.model.shutterClosed ? 0.3 : 1
                // Closing eases in over 0.08 s, opening eases out over 0.16 s.
                Behavior on scale {
                    enabled: !AccessibilitySettings.reduceMotion
                    NumberAnimation {
                        duration: root.model.shutterClosed ? 80 : 160
                        easing.type: root.model.shutterClosed ? Easing.InQuad : Easing.OutQuad
                    }
                }
                Behavior on opacity {
                    enabled: !AccessibilitySettings.reduceMotion
                    NumberAnimation {
                        duration: root.model.shutterClosed ? 80 : 160
                        easing.type: root.model.shutterClosed ? Easing.InQuad : Easing.OutQuad
                    }
                }
            }
        }

        CapsuleButton {
            objectName: "capsulePause"
            control: root.model.pause
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            onClicked: root.model.togglePause()
            PhIcon {
                anchors.centerIn: parent
                systemName: root.model.pause.icon
                size: 17
                palette: root.palette
                color: root.palette.ink
            }
        }

        Item {
            objectName: "capsuleSeparator"
            width: 5
            height: 36
            Accessible.ignored: true
            Rectangle {
                anchors.centerIn: parent
                width: 1
                height: 20
                color: root.palette.ink
                opacity: 0.16
            }
        }

        CapsuleButton {
            objectName: "capsuleFinish"
            control: root.model.finish
            palette: root.palette
            tooltipBelow: root.below
            tooltipYOffset: root.tooltipYOffset
            tooltipXOffset: -12
            onClicked: root.model.finishMeeting()
            PhIcon {
                anchors.centerIn: parent
                systemName: root.model.finish.icon
                size: 15
                palette: root.palette
                color: root.palette.recording
            }
        }
    }
}
