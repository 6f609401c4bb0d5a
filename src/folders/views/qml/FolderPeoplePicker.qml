import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Folders

// The sheet that adds people and groups to a folder, or picks its new owner. Done (Escape) closes
// it; an addition keeps it open; a transfer, once confirmed, closes it whatever its outcome.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property FolderPeoplePickerModel model
    property VeltoPalette palette: VeltoTheme.current
    objectName: "peoplePicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 460
    height: 500
    padding: 24
    modal: true
    focus: true
    visible: true
    closePolicy: Popup.CloseOnEscape
    onClosed: root.model.done()
    background: Rectangle { color: root.palette.background; radius: 12; border.color: root.palette.hairline }

    contentItem: ColumnLayout {
        spacing: 12

        VeltoText {
            objectName: "pickerTitle"
            Layout.fillWidth: true
            text: root.model.title
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        TextField {
            objectName: "pickerSearch"
            Layout.fillWidth: true
            focus: true
            placeholderText: root.model.placeholder
            text: root.model.query
            onTextEdited: root.model.query = text
            Accessible.name: root.model.placeholder
            color: root.palette.ink
            placeholderTextColor: root.palette.inkTertiary
            selectionColor: root.palette.accentSoft
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: root.palette.fieldSurface
                border.width: 1
                border.color: parent.activeFocus ? root.palette.accent : root.palette.hairline
            }
        }
        VeltoText {
            objectName: "transferMessage"
            visible: root.model.isTransfer
            Layout.fillWidth: true
            text: VeltoStrings.text("mac.folders.people.transfer_message")
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        RowLayout {
            visible: !root.model.isTransfer
            spacing: 8
            VeltoText { text: VeltoStrings.text("mac.folders.people.add_as"); palette: root.palette }
            VeltoSegmentedControl {
                objectName: "pickerRole"
                titles: root.model.roleChoices
                selection: root.model.role
                accessibilityTitle: VeltoStrings.text("mac.folders.people.add_as")
                palette: root.palette
                onSelected: (index) => root.model.role = index
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            Accessible.role: Accessible.List
            Accessible.name: root.model.title
            Column {
                width: root.availableWidth
                component Heading: VeltoText {
                    width: parent.width
                    leftPadding: 4
                    rightPadding: 4
                    topPadding: 10
                    bottomPadding: 4
                    font: VeltoType.relative(11, VeltoType.Semibold, "caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                    Accessible.role: Accessible.Heading
                }
                Heading {
                    objectName: "groupsHeading"
                    visible: root.model.showsHeadings
                    text: VeltoStrings.text("mac.folders.groups.picker_groups")
                }
                Repeater {
                    model: root.model.groups
                    delegate: FolderPickerRow {
                        required property var modelData
                        objectName: "pickerGroupRow"
                        width: parent.width
                        isGroup: true
                        row: modelData
                        buttonText: VeltoStrings.text("mac.folders.people.add_person")
                        working: root.model.working
                        palette: root.palette
                        onActivated: root.model.addGroup(modelData.id)
                    }
                }
                Heading {
                    objectName: "peopleHeading"
                    visible: root.model.showsPeopleHeading
                    text: VeltoStrings.text("mac.folders.groups.picker_people")
                }
                BusyIndicator {
                    objectName: "pickerSpinner"
                    visible: root.model.loading
                    running: visible
                    x: 12
                    width: 20
                    height: visible ? 44 : 0
                    Accessible.name: root.model.placeholder
                }
                VeltoText {
                    objectName: "noMatches"
                    visible: root.model.noMatches
                    width: parent.width
                    padding: 12
                    text: VeltoStrings.text("mac.folders.people.no_matches")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                Repeater {
                    model: root.model.people
                    delegate: FolderPickerRow {
                        required property var modelData
                        objectName: "pickerPersonRow"
                        width: parent.width
                        row: modelData
                        buttonText: VeltoStrings.text(root.model.isTransfer ? "mac.folders.people.transfer_choose"
                                                                            : "mac.folders.people.add_person")
                        accessibleText: root.model.isTransfer ? buttonText : modelData.accessibleAdd
                        working: root.model.working
                        palette: root.palette
                        onActivated: root.model.isTransfer ? root.model.chooseOwner(modelData.id)
                                                           : root.model.addPerson(modelData.id)
                    }
                }
            }
        }

        VeltoText {
            objectName: "pickerProblem"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.model.problem
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.warningInk
            palette: root.palette
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            VeltoSecondaryButton {
                objectName: "pickerDone"
                text: VeltoStrings.text("common.done")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.close()
            }
        }
    }

    VeltoDialog {
        objectName: "transferConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        modal: true
        closePolicy: Popup.CloseOnEscape
        visible: root.model.confirmingTransfer
        title: root.model.transferTitle
        onClosed: root.model.cancelTransfer()
        Label {
            width: parent ? parent.width : 360
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.folders.people.transfer_message")
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "confirmTransfer"
                text: VeltoStrings.text("mac.folders.people.transfer_confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: root.model.confirmTransfer()
            }
            VeltoDialogButton {
                objectName: "cancelTransfer"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
