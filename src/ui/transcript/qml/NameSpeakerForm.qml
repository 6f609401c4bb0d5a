import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript

// The one-field form that names a speaker. It asks its owner to store the name through
// saveRequested(name) and is told the outcome with finishSave(failure) (empty on success, when
// it asks to be closed). Return submits, Escape and Cancel close; Cancel stays enabled while
// saving. A failure stays until the next submit.
FocusScope {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: state
    signal saveRequested(string name)
    signal closeRequested()

    function finishSave(failure) { state.finishSave(failure || "") }
    function submit() { state.submit() }
    function focusField() { field.forceActiveFocus() }

    width: 280
    implicitWidth: 280
    implicitHeight: column.implicitHeight + 32
    focus: true

    NameSpeakerFormModel {
        id: state
        onSaveRequested: name => root.saveRequested(name)
        onCloseRequested: root.closeRequested()
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        VeltoText {
            objectName: "nameFormTitle"
            width: parent.width
            text: VeltoStrings.text("mac.transcript.speaker.name_this")
            color: root.palette.ink
            font: VeltoType.style("callout", VeltoType.Semibold)
        }
        TextField {
            id: field
            objectName: "nameField"
            width: parent.width
            focus: true
            text: state.name
            onTextEdited: state.name = text
            placeholderText: VeltoStrings.text("mac.transcript.speaker.name_placeholder")
            font: VeltoType.style("body")
            leftPadding: 7
            rightPadding: 7
            color: root.palette.ink
            placeholderTextColor: root.palette.inkTertiary
            background: Rectangle {
                implicitHeight: 26
                radius: 5
                color: root.palette.surface
                border.width: 1
                border.color: field.activeFocus ? root.palette.accent : root.palette.hairlineStrong
            }
            Accessible.name: VeltoStrings.text("mac.transcript.speaker.name_this")
            onAccepted: state.submit()
            Keys.onEscapePressed: root.closeRequested()
        }
        VeltoText {
            objectName: "nameFailure"
            visible: state.failure !== ""
            width: parent.width
            text: state.failure
            color: root.palette.coral
            font: VeltoType.style("caption")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        Row {
            spacing: 8
            VeltoProminentButton {
                objectName: "nameSave"
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("common.save")
                minWidth: 44
                isEnabled: state.canSave
                onClicked: state.submit()
            }
            VeltoSecondaryButton {
                objectName: "nameCancel"
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("common.cancel")
                color: root.palette.ink
                minWidth: 44
                onClicked: root.closeRequested()
            }
            BusyIndicator {
                objectName: "nameSaving"
                anchors.verticalCenter: parent.verticalCenter
                visible: state.isSaving
                running: state.isSaving
                width: 16
                height: 16
                Accessible.ignored: true
            }
        }
    }

    Keys.onEscapePressed: root.closeRequested()
    Component.onCompleted: field.forceActiveFocus()
}
