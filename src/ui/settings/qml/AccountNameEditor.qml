import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Settings

// The sheet that edits the first and last name, 400 wide: Return saves while the first name is
// not empty, Escape and "Cancel" close it; while the save runs nothing closes it and the fields
// and buttons are disabled. A failure shows under the fields and keeps the input.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property AccountNameEditorModel editor
    property VeltoPalette palette: VeltoTheme.current
    signal dismissed()

    objectName: "accountNameEditor"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    padding: 28
    modal: true
    focus: true
    closePolicy: root.editor && root.editor.saving ? Popup.NoAutoClose : Popup.CloseOnEscape
    onOpened: firstField.forceActiveFocus()
    onClosed: root.dismissed()

    background: Rectangle {
        color: root.palette.background
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }

    contentItem: Column {
        spacing: 24
        VeltoText {
            objectName: "nameEditorTitle"
            width: parent.width
            text: VeltoStrings.text("mac.settings.account.edit_name")
            font: VeltoType.relative(24, VeltoType.Medium, "title2")
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        Column {
            width: parent.width
            spacing: 16
            enabled: !!root.editor && !root.editor.saving
            Repeater {
                model: [
                    { field: AccountNameEditorModel.First, key: "mac.settings.account.first_name", name: "firstNameField" },
                    { field: AccountNameEditorModel.Last, key: "mac.settings.account.last_name", name: "lastNameField" }
                ]
                delegate: Column {
                    required property var modelData
                    width: parent ? parent.width : 344
                    spacing: 7
                    VeltoText {
                        text: VeltoStrings.text(modelData.key)
                        font: VeltoType.fixed(13, VeltoType.Medium)
                        palette: root.palette
                    }
                    TextField {
                        id: field
                        objectName: modelData.name
                        width: parent.width
                        font: VeltoType.style("body")
                        placeholderText: VeltoStrings.text(modelData.key)
                        Accessible.name: VeltoStrings.text(modelData.key)
                        text: !root.editor ? "" : modelData.field === AccountNameEditorModel.First ? root.editor.firstName
                                                                                                 : root.editor.lastName
                        onTextEdited: {
                            if (modelData.field === AccountNameEditorModel.First) root.editor.firstName = text
                            else root.editor.lastName = text
                        }
                        onActiveFocusChanged: if (activeFocus && root.editor) root.editor.focusedField = modelData.field
                        onAccepted: root.editor.save()
                        Component.onCompleted: if (modelData.field === AccountNameEditorModel.First) firstField.target = field
                    }
                }
            }
            VeltoText {
                objectName: "nameEditorFailure"
                visible: !!root.editor && root.editor.hasFailure
                width: parent.width
                text: root.editor ? root.editor.failure : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.dangerInk
                palette: root.palette
            }
        }
        Item {
            width: parent.width
            height: saveButton.height
            Row {
                anchors.right: parent.right
                spacing: 10
                VeltoButton {
                    objectName: "nameEditorCancel"
                    text: VeltoStrings.text("common.cancel")
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Compact
                    minWidth: 44
                    isEnabled: !!root.editor && !root.editor.saving
                    palette: root.palette
                    onClicked: root.editor.cancel()
                }
                VeltoButton {
                    id: saveButton
                    objectName: "nameEditorSave"
                    text: root.editor ? root.editor.saveText : ""
                    kind: VeltoButtons.Primary
                    size: VeltoButtons.Compact
                    minWidth: 76
                    isEnabled: !!root.editor && root.editor.canSave
                    palette: root.palette
                    onClicked: root.editor.save()
                }
            }
        }
    }

    // The first-name field, which takes the focus when the sheet comes up.
    QtObject {
        id: firstField
        property Item target
        function forceActiveFocus() { if (target) target.forceActiveFocus() }
    }
    Connections {
        target: root.editor
        function onDismissed() { root.close() }
    }
}
