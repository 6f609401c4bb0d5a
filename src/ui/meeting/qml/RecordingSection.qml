import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The card that plays the meeting's recording: play and pause, the title with its parts and time,
// the waveform, skips, speed and the more menu; the failure line; and the upload line.
Rectangle {
    id: root
    property RecordingSectionModel model: null
    property RecordingUploadLine uploadLine: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property RecordingStripPlayback playback: root.model ? root.model.playback : null
    readonly property bool preparing: root.playback !== null && root.playback.isPreparing
    readonly property bool hasTracks: root.playback !== null && root.playback.trackCount > 0
    readonly property bool hasDuration: root.playback !== null && root.playback.duration > 0
    // The card's own failure, else the playback's.
    readonly property string failureText: root.model && root.model.hasFailure ? root.model.failure
                                          : (root.playback ? root.playback.failure : "")

    objectName: "recordingSection"
    implicitHeight: column.implicitHeight + 22
    color: root.palette.surfaceSecondary
    radius: 12
    border.width: 1
    border.color: root.palette.hairline

    ColumnLayout {
        id: column
        x: 14
        y: 11
        width: root.width - 28
        spacing: 8

        RowLayout {
            objectName: "preparingRow"
            visible: root.preparing
            spacing: 10
            Layout.minimumHeight: 36
            Layout.fillWidth: true
            BusyIndicator {
                running: parent.visible
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                Accessible.ignored: true
            }
            VeltoText {
                text: VeltoStrings.text("mac.recording.section.preparing")
                color: root.palette.inkSecondary
                font: VeltoType.fixed(13, VeltoType.Medium)
            }
            Item { Layout.fillWidth: true }
        }

        RowLayout {
            objectName: "emptyRow"
            visible: !root.preparing && !root.hasTracks
            spacing: 12
            Layout.fillWidth: true
            VeltoText {
                text: VeltoStrings.text("mac.recording.section.title")
                font: VeltoType.fixed(13, VeltoType.Semibold)
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
            RecordingMoreMenu {
                objectName: "emptyMoreMenu"
                model: root.model
                palette: root.palette
                visible: !root.preparing && !root.hasTracks
            }
        }

        RowLayout {
            objectName: "playerRow"
            visible: !root.preparing && root.hasTracks
            spacing: 12
            Layout.fillWidth: true

            VeltoIconButton {
                objectName: "playButton"
                readonly property bool playing: root.playback !== null && root.playback.isPlaying
                systemName: playing ? "pause.fill" : "play.fill"
                glyphSize: 13
                kind: VeltoButtons.Primary
                circular: true
                visualSize: 36
                isEnabled: root.hasDuration
                accessibleName: VeltoStrings.text(playing ? "mac.recording.section.pause" : "mac.recording.section.play")
                onClicked: root.playback.togglePlay()
                VeltoIconTooltip { title: parent.accessibleName }
            }

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    VeltoText {
                        text: VeltoStrings.text("mac.recording.section.title")
                        font: VeltoType.fixed(13, VeltoType.Semibold)
                    }
                    VeltoText {
                        objectName: "partsText"
                        visible: text !== ""
                        text: root.model && root.playback ? root.model.partsText(root.playback.trackCount) : ""
                        color: root.palette.inkSecondary
                        font: VeltoType.style("caption")
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                    VeltoText {
                        objectName: "timeText"
                        text: root.model && root.playback ? root.model.timeText(root.playback.position, root.playback.duration) : ""
                        color: root.palette.inkSecondary
                        font: VeltoType.fixed(11.5, VeltoType.Medium, true)
                    }
                }
                RecordingWaveformScrubber {
                    objectName: "scrubber"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 20
                    palette: root.palette
                    position: root.playback ? root.playback.position : 0
                    duration: Math.max(root.playback ? root.playback.duration : 0, 0.01)
                    samples: root.playback ? root.playback.waveformSamples : []
                    seed: root.model ? root.model.seed : 0
                    isEnabled: root.hasDuration
                    onSeekRequested: position => root.playback.seek(position)
                }
            }

            RowLayout {
                spacing: 5
                VeltoIconButton {
                    objectName: "backButton"
                    systemName: "gobackward.15"
                    kind: VeltoButtons.Secondary
                    visualSize: 28
                    isEnabled: root.hasDuration
                    accessibleName: VeltoStrings.text("mac.recording.section.back15")
                    onClicked: root.playback.skip(-15)
                }
                VeltoIconButton {
                    objectName: "forwardButton"
                    systemName: "goforward.15"
                    kind: VeltoButtons.Secondary
                    visualSize: 28
                    isEnabled: root.hasDuration
                    accessibleName: VeltoStrings.text("mac.recording.section.forward15")
                    onClicked: root.playback.skip(15)
                }
                VeltoButton {
                    id: speedButton
                    objectName: "speedButton"
                    readonly property string speedText: root.model && root.playback ? root.model.speedText(root.playback.speed) : ""
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Inline
                    minWidth: 28 + 2 * VeltoButtons.horizontalPadding(VeltoButtons.Inline)
                    isEnabled: root.hasDuration
                    Accessible.name: VeltoStrings.text("mac.recording.section.speed_a11y")
                    Accessible.description: speedText
                    onClicked: root.playback.cycleSpeed()
                    VeltoText {
                        anchors.centerIn: parent
                        width: 28
                        horizontalAlignment: Text.AlignHCenter
                        text: speedButton.speedText
                        color: speedButton.look.text
                        font: VeltoType.fixed(11, VeltoType.Semibold, true)
                        Accessible.ignored: true
                    }
                }
                RecordingMoreMenu {
                    objectName: "playerMoreMenu"
                    model: root.model
                    palette: root.palette
                    visible: !root.preparing && root.hasTracks
                }
            }
        }

        VeltoText {
            objectName: "failureLine"
            visible: root.failureText !== ""
            text: root.failureText
            color: root.palette.warningInk
            font: VeltoType.style("caption")
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            Layout.fillWidth: true
        }

        RecordingUploadLineView {
            objectName: "uploadLine"
            line: root.uploadLine
            palette: root.palette
            visible: root.uploadLine !== null && !root.preparing && root.uploadLine.shown
            Layout.fillWidth: true
        }
    }

    Connections {
        target: root.model
        function onConfirmsDeleteChanged() { root.model.confirmsDelete ? deleteDialog.open() : deleteDialog.close() }
    }

    VeltoDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        modal: true
        focus: true
        parent: root.Window.window ? root.Window.window.contentItem : root
        anchors.centerIn: parent
        width: 400
        title: VeltoStrings.text("mac.recording.delete.title")
        closePolicy: Popup.CloseOnEscape
        onClosed: if (root.model) root.model.confirmsDelete = false
        Label {
            width: parent ? parent.width : 360
            wrapMode: Text.WordWrap
            text: VeltoStrings.text("mac.recording.delete.message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "deleteCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            VeltoDialogButton {
                objectName: "deleteConfirm"
                text: VeltoStrings.text("mac.recording.delete.confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    deleteDialog.close()
                    root.model.confirmDelete()
                }
            }
        }
    }
}
