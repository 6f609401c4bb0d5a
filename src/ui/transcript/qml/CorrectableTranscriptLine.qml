import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript

// One line of a passage under correction: the time, the speaker with its menu (and the naming
// button for an unnamed room speaker), the text or its inline editor, the failure, and the play
// and fix buttons. A right click opens the line's menu; the model's sheet shows over the window.
Item {
    id: root
    property CorrectableLineModel model
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool editing: root.model ? root.model.isEditing : false

    implicitWidth: 560
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: root.model ? root.model.speakerName + ", " + root.model.time : ""

    onEditingChanged: if (root.editing) editor.forceActiveFocus()

    HoverHandler { onHoveredChanged: if (root.model) root.model.isHovering = hovered }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => contextMenu.popup()
    }

    Row {
        id: row
        width: root.width
        spacing: 14

        VeltoText {
            objectName: "lineTime"
            width: 42
            text: root.model ? root.model.time : ""
            color: root.palette.inkSecondary
            font: VeltoType.style("caption")
            topPadding: 6
        }
        Column {
            id: body
            width: row.width - 42 - row.spacing * (1 + (playButton.visible ? 1 : 0) + (fixButton.visible ? 1 : 0))
                   - (playButton.visible ? playButton.width : 0) - (fixButton.visible ? fixButton.width : 0)
            spacing: 4

            Row {
                spacing: 6
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    SpeakerMenu {
                        objectName: "lineSpeakerMenu"
                        anchors.verticalCenter: parent.verticalCenter
                        model: root.model ? root.model.speakerMenu : null
                        isHovering: root.model ? root.model.isHovering : false
                        isSaving: root.model ? root.model.isSaving : false
                        canChange: true
                        palette: root.palette
                    }
                    NameSpeakerButton {
                        objectName: "lineNameSpeaker"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.model ? root.model.needsName : false
                        palette: root.palette
                        onSaveRequested: (name, form) => root.model.saveName(root.model.speakerKey, name, form.model)
                    }
                }
                BusyIndicator {
                    objectName: "lineSaving"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model ? root.model.isSaving : false
                    running: visible
                    width: 14
                    height: 14
                    Accessible.ignored: true
                }
            }

            Column {
                objectName: "lineEditor"
                visible: root.editing
                width: body.width
                spacing: 6
                ScrollView {
                    id: editorScroll
                    width: parent.width
                    readonly property real lineHeight: Math.ceil(editorMetrics.height)
                    height: Math.min(Math.max(editor.contentHeight, editorScroll.lineHeight) , editorScroll.lineHeight * 8)
                            + editor.topPadding + editor.bottomPadding
                    FontMetrics { id: editorMetrics; font: editor.font }
                    TextArea {
                        id: editor
                        // Tab leaves the field for the next control, as everywhere else.
                        VeltoKeys.tabMovesFocus: true
                        objectName: "lineEditorField"
                        text: root.model ? root.model.draft : ""
                        onTextChanged: if (root.model && root.model.draft !== text) root.model.draft = text
                        placeholderText: VeltoStrings.text("mac.transcript.line.editor_placeholder")
                        wrapMode: TextEdit.Wrap
                        font: VeltoType.style("body")
                        color: root.palette.ink
                        placeholderTextColor: root.palette.inkTertiary
                        leftPadding: 7
                        rightPadding: 7
                        topPadding: 5
                        bottomPadding: 5
                        background: Rectangle {
                            radius: 5
                            color: root.palette.surface
                            border.width: 1
                            border.color: editor.activeFocus ? root.palette.accent : root.palette.hairlineStrong
                        }
                        Accessible.name: VeltoStrings.text("mac.transcript.line.editor_placeholder")
                        Keys.onReturnPressed: (event) => {
                            if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                            root.model.submit()
                        }
                        Keys.onEnterPressed: root.model.submit()
                        Keys.onEscapePressed: root.model.cancelEditing()
                    }
                }
                Row {
                    spacing: 8
                    VeltoProminentButton {
                        objectName: "lineSave"
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("common.save")
                        minWidth: 44
                        isEnabled: root.model ? root.model.canSave : false
                        palette: root.palette
                        onClicked: root.model.save()
                    }
                    VeltoSecondaryButton {
                        objectName: "lineCancel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("common.cancel")
                        color: root.palette.ink
                        minWidth: 44
                        palette: root.palette
                        onClicked: root.model.cancelEditing()
                    }
                    VeltoText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.transcript.line.editor_hint")
                        color: root.palette.inkSecondary
                        font: VeltoType.style("caption")
                    }
                }
            }

            Column {
                objectName: "lineTextColumn"
                visible: !root.editing
                width: body.width
                spacing: 2
                TranscriptText {
                    objectName: "lineText"
                    width: parent.width
                    text: root.model ? root.model.text : ""
                    palette: root.palette
                    onDoubleClicked: root.model.beginEditing()
                }
                VeltoText {
                    id: editedMark
                    objectName: "lineEdited"
                    visible: root.model ? root.model.isEdited : false
                    text: VeltoStrings.text("mac.transcript.line.edited")
                    color: root.palette.inkSecondary
                    font: VeltoType.style("caption2", VeltoType.Medium)
                    readonly property string tooltip: root.model ? root.model.editedTooltip : ""
                    Accessible.description: editedMark.tooltip
                    VeltoIconTooltip { title: editedMark.tooltip }
                }
            }

            VeltoText {
                objectName: "lineFailure"
                visible: root.model ? root.model.failure !== "" : false
                width: body.width
                text: root.model ? root.model.failure : ""
                color: root.palette.coral
                font: VeltoType.style("caption")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }

        VeltoQuietButton {
            id: playButton
            objectName: "linePlay"
            visible: root.model ? root.model.canPlay && !root.editing : false
            systemImage: root.model && root.model.isPlaying ? "speaker.wave.2.fill" : "play.circle"
            color: root.model && root.model.isPlaying ? root.palette.accentInk : root.palette.inkSecondary
            minWidth: 44
            palette: root.palette
            Accessible.name: VeltoStrings.text("mac.transcript.line.play_from_here")
            onClicked: root.model.play()
            VeltoIconTooltip { title: VeltoStrings.text("mac.transcript.line.play_from_here") }
        }
        VeltoQuietButton {
            id: fixButton
            objectName: "lineFix"
            visible: !root.editing
            opacity: root.model && root.model.isHovering ? 1 : 0
            systemImage: "pencil"
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            Accessible.name: VeltoStrings.text("mac.transcript.line.fix")
            onClicked: root.model.beginEditing()
            VeltoIconTooltip { title: VeltoStrings.text("mac.transcript.line.fix") }
        }
    }

    Menu {
        id: contextMenu
        objectName: "lineContextMenu"
        MenuItem {
            objectName: "linePlayItem"
            text: VeltoStrings.text("mac.transcript.line.play_from_here_menu")
            visible: root.model ? root.model.canPlay : false
            height: visible ? implicitHeight : 0
            onTriggered: root.model.play()
        }
        MenuItem {
            objectName: "lineEditItem"
            text: VeltoStrings.text("mac.transcript.line.edit_menu")
            onTriggered: root.model.beginEditing()
        }
        MenuItem {
            objectName: "lineRestoreItem"
            text: VeltoStrings.text("mac.transcript.line.restore_original")
            visible: root.model ? root.model.isEdited : false
            height: visible ? implicitHeight : 0
            onTriggered: root.model.restoreOriginal()
        }
        MenuSeparator { }
        MenuItem {
            objectName: "lineCopyItem"
            text: VeltoStrings.text("mac.transcript.line.copy")
            onTriggered: root.model.copyText()
        }
    }

    CorrectionSheet {
        model: root.model
        palette: root.palette
    }
}
