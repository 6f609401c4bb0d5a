import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Velto.Kit
import Velto.Transcript

// One passage of a stored transcript on the meeting page: a bubble whose speaker menu changes the
// speaker of all its lines, or, after fix, its lines one by one as correctable lines with a Done
// button (Escape). A right click on the bubble opens the passage's menu.
Item {
    id: root
    property CorrectablePassageModel model
    property bool notebook: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool editing: root.model ? root.model.isEditing : false

    implicitWidth: 760
    implicitHeight: root.editing ? lines.implicitHeight : bubble.implicitHeight

    TranscriptBubble {
        id: bubble
        objectName: "passageBubble"
        visible: !root.editing
        width: root.width
        notebook: root.notebook
        palette: root.palette
        isMe: root.model ? root.model.isMe : false
        startsTurn: root.model ? root.model.startsTurn : true
        endsTurn: root.model ? root.model.endsTurn : true
        speakerName: root.model ? root.model.speakerName : ""
        time: root.model ? root.model.time : ""
        text: root.model ? root.model.text : ""

        Accessible.role: Accessible.Grouping
        Accessible.name: bubble.speakerName + ", " + bubble.time

        HoverHandler { onHoveredChanged: if (root.model) root.model.isHovering = hovered }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: contextMenu.popup()
        }

        speaker: Row {
            spacing: 6
            SpeakerMenu {
                objectName: "passageSpeakerMenu"
                anchors.verticalCenter: parent.verticalCenter
                model: root.model ? root.model.speakerMenu : null
                isHovering: root.model ? root.model.isHovering : false
                isSaving: root.model ? root.model.isSaving : false
                canChange: root.model ? root.model.canCorrect : false
                palette: root.palette
            }
            NameSpeakerButton {
                objectName: "passageNameSpeaker"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model ? root.model.needsName : false
                palette: root.palette
                onSaveRequested: (name, form) => root.model.saveName(root.model.speakerKey, name, form.model)
            }
        }
        content: Column {
            id: content
            spacing: 4
            readonly property real naturalWidth: Math.max(passageText.naturalWidth,
                                                          failureText.visible ? Math.min(failureText.implicitWidth, 420) : 0)
            TranscriptText {
                id: passageText
                objectName: "passageText"
                width: content.width
                text: root.model ? root.model.text : ""
                palette: root.palette
                onDoubleClicked: root.model.beginEditing()
            }
            VeltoText {
                objectName: "passageEdited"
                visible: root.model ? root.model.isEdited : false
                text: VeltoStrings.text("mac.transcript.line.edited")
                color: root.palette.inkSecondary
                font: VeltoType.style("caption2", VeltoType.Medium)
            }
            BusyIndicator {
                objectName: "passageSaving"
                visible: root.model ? root.model.isSaving : false
                running: visible
                width: 14
                height: 14
                Accessible.ignored: true
            }
            VeltoText {
                id: failureText
                objectName: "passageFailure"
                visible: root.model ? root.model.failure !== "" : false
                width: content.width
                text: root.model ? root.model.failure : ""
                color: root.palette.coral
                font: VeltoType.style("caption")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }
        actions: (root.model && root.model.canCorrect) ? fixAction : null
    }

    Component {
        id: fixAction
        VeltoQuietButton {
            objectName: "passageFix"
            // Shown while hovered, and while it holds the keyboard focus.
            opacity: (root.model && root.model.isHovering) || activeFocus ? 1 : 0
            systemImage: "pencil"
            color: root.palette.inkSecondary
            minWidth: 44
            palette: root.palette
            Accessible.name: VeltoStrings.text("mac.transcript.passage.fix")
            onClicked: root.model.beginEditing()
            VeltoIconTooltip { title: VeltoStrings.text("mac.transcript.passage.fix") }
        }
    }

    // The fix action of assistive technologies, on the bubble as one element.
    Item {
        objectName: "passageAccessibleFix"
        visible: !root.editing
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: VeltoStrings.text("mac.transcript.passage.fix")
        Accessible.onPressAction: if (root.model) root.model.beginEditing()
        Accessible.ignored: !(root.model && root.model.canCorrect)
    }

    Column {
        id: lines
        objectName: "passageLines"
        visible: root.editing
        width: root.width
        spacing: 12
        Repeater {
            model: root.editing && root.model ? root.model.lines.length : 0
            delegate: CorrectableTranscriptLine {
                required property int index
                width: lines.width
                model: root.model.lines[index]
                palette: root.palette
            }
        }
        VeltoSecondaryButton {
            id: done
            objectName: "passageDone"
            x: 56
            text: VeltoStrings.text("common.done")
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            onClicked: root.model.endEditing()
        }
    }
    // Escape ends the editing mode, except in a line's own editor, where it cancels that edit.
    Shortcut {
        enabled: root.editing && !(root.Window.activeFocusItem && root.Window.activeFocusItem.objectName === "lineEditorField")
        sequences: [StandardKey.Cancel]
        onActivated: root.model.endEditing()
    }

    Menu {
        id: contextMenu
        objectName: "passageContextMenu"
        MenuItem {
            objectName: "passagePlayItem"
            text: VeltoStrings.text("mac.transcript.line.play_from_here_menu")
            visible: root.model ? root.model.canPlay : false
            height: visible ? implicitHeight : 0
            onTriggered: root.model.playFirst()
        }
        MenuItem {
            objectName: "passageEditItem"
            text: VeltoStrings.text("mac.transcript.passage.edit_menu")
            visible: root.model ? root.model.canCorrect : false
            height: visible ? implicitHeight : 0
            onTriggered: root.model.beginEditing()
        }
        MenuSeparator { }
        MenuItem {
            objectName: "passageCopyItem"
            text: VeltoStrings.text("mac.transcript.line.copy")
            onTriggered: root.model.copyText()
        }
    }

    CorrectionSheet {
        model: root.model
        palette: root.palette
    }
}
