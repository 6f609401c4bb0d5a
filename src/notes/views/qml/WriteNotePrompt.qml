import QtQuick
import QtQuick.Controls
import Velto.Kit

// Where a meeting has no note yet: the offer to write one (where the user may), the progress while
// it is written, and the last failure in orange under either.
Rectangle {
    id: root
    property bool isWriting: false
    property bool canWrite: false
    property string failure: ""
    property VeltoPalette palette: VeltoTheme.current
    signal write()

    objectName: "writeNotePrompt"
    implicitHeight: stack.implicitHeight + 40
    radius: 16
    color: root.palette.fieldSurface

    Column {
        id: stack
        x: 20
        y: 20
        width: root.width - 40
        spacing: 12
        VeltoText {
            width: parent.width
            text: VeltoStrings.text("mac.home.notes.prompt.title")
            font: VeltoType.relative(22, VeltoType.Medium, "headline")
            color: root.palette.ink
            Accessible.role: Accessible.Heading
        }
        Row {
            objectName: "promptWriting"
            visible: root.isWriting
            spacing: 10
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                running: root.isWriting
                width: 18
                height: 18
                Accessible.ignored: true
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.home.notes.prompt.writing")
                color: root.palette.inkSecondary
            }
        }
        VeltoText {
            objectName: "promptEmpty"
            visible: !root.isWriting
            width: parent.width
            wrapMode: Text.Wrap
            text: VeltoStrings.text("mac.home.notes.prompt.empty")
            color: root.palette.inkSecondary
        }
        VeltoProminentButton {
            objectName: "writeNotesButton"
            visible: !root.isWriting && root.canWrite
            text: VeltoStrings.text("mac.home.notes.prompt.generate")
            minWidth: 132
            palette: root.palette
            onClicked: root.write()
        }
        VeltoText {
            objectName: "noteFailure"
            visible: root.failure.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.failure
            font: VeltoType.style("callout")
            color: root.palette.warningInk
        }
    }
}
