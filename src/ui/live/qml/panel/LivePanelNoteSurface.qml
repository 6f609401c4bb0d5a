import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Live

// The note surface: an editor over the meeting's note draft (every edit writes the whole text
// to the recorder, which saves it), editable only while the meeting records; the placeholder
// while the draft is empty, the last save's failure, and the hint.
Column {
    id: root
    objectName: "noteSurface"
    property var workspace: null   // MeetingWorkspaceModel
    property bool focused: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property bool recording: !!root.recorder && root.recorder.state === 0
    readonly property string saveProblem: root.recorder ? root.recorder.noteSaveProblem : ""
    readonly property alias editor: editor
    signal editorClicked()
    spacing: 12

    onFocusedChanged: if (root.focused) editor.forceActiveFocus()

    Rectangle {
        objectName: "noteBox"
        width: parent.width
        height: 72 + 16
        radius: 12
        color: root.palette.fieldSurface

        TextArea {
            id: editor
            // Tab leaves the field for the next control, as everywhere else.
            VeltoKeys.tabMovesFocus: true
            objectName: "noteEditor"
            anchors.fill: parent
            padding: 8
            text: root.workspace ? root.workspace.noteDraft : ""
            enabled: root.recording
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: VeltoType.style("callout")
            color: root.palette.ink
            selectionColor: root.palette.accentSoft
            selectedTextColor: root.palette.ink
            background: null
            selectByMouse: true
            Accessible.name: VeltoStrings.text("mac.panel.note.editor_a11y")
            onTextChanged: if (root.workspace && editor.text !== root.workspace.noteDraft) root.workspace.noteDraft = editor.text
            onActiveFocusChanged: if (editor.activeFocus) root.editorClicked()
        }
        VeltoText {
            objectName: "notePlaceholder"
            x: 13
            y: 12
            visible: editor.text.length === 0
            text: VeltoStrings.text("mac.panel.note.placeholder")
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            Accessible.ignored: true
        }
    }
    VeltoText {
        objectName: "noteSaveFailure"
        visible: root.saveProblem !== ""
        width: parent.width
        text: root.saveProblem !== "" ? AppStrings.meetingNotebookSaveFailed(root.saveProblem) : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("caption")
        color: root.palette.dangerInk
    }
    VeltoText {
        objectName: "noteHint"
        width: parent.width
        text: VeltoStrings.text("mac.meeting.live.notebook_hint")
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.style("caption2")
        color: root.palette.inkSecondary
    }
}
