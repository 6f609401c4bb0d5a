import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Folders

// What FolderPeopleSection shows once it has its model.
ColumnLayout {
    id: root
    required property FolderPeopleModel model
    property VeltoPalette palette: VeltoTheme.current
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        VeltoText {
            objectName: "peopleTitle"
            text: VeltoStrings.text("mac.folders.people.title")
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        Item { Layout.fillWidth: true }
        VeltoSecondaryButton {
            objectName: "addPeopleButton"
            visible: root.model.showsAdd
            isEnabled: root.model.online
            text: VeltoStrings.text("mac.folders.people.add")
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            onClicked: root.model.openPicker(false)
        }
    }

    Rectangle {
        objectName: "peopleCard"
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 10
        color: root.palette.surface
        border.color: root.palette.hairline
        border.width: 1

        Column {
            id: card
            width: parent.width

            RowLayout {
                objectName: "ownerRow"
                width: parent.width
                spacing: 10
                Item { implicitWidth: 2; implicitHeight: 44 }
                VeltoText {
                    objectName: "ownerName"
                    Layout.fillWidth: true
                    text: root.model.ownerName
                    palette: root.palette
                }
                VeltoText {
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    text: VeltoStrings.text("mac.folders.people.owner")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }

            Column {
                objectName: "loadingRow"
                visible: !root.model.hasDetail && root.model.online
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
                BusyIndicator {
                    objectName: "peopleSpinner"
                    running: parent.visible
                    x: 12
                    width: 20
                    height: 20
                    topPadding: 0
                    bottomPadding: 0
                    Accessible.name: VeltoStrings.text("mac.folders.people.title")
                }
                Item { width: 1; height: 12 }
            }

            Repeater {
                objectName: "memberRows"
                model: root.model.members
                delegate: Column {
                    required property var modelData
                    objectName: "memberRow"
                    width: card.width
                    Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        Column {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12
                            Layout.topMargin: 12
                            Layout.bottomMargin: 12
                            spacing: 2
                            VeltoText { width: parent.width; text: modelData.name; palette: root.palette }
                            VeltoText {
                                width: parent.width
                                visible: modelData.detail !== ""
                                text: modelData.detail
                                font: VeltoType.style("caption")
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                        FolderRoleMenu {
                            objectName: "memberRoleMenu"
                            visible: root.model.memberControls
                            isEnabled: root.model.online
                            choices: root.model.roleChoices
                            role: modelData.role
                            label: modelData.menuLabel
                            palette: root.palette
                            onChosen: (role) => root.model.setMemberRole(modelData.id, role)
                        }
                        VeltoQuietButton {
                            objectName: "removeMemberButton"
                            visible: root.model.memberControls
                            isEnabled: root.model.online
                            Layout.rightMargin: 8
                            implicitHeight: 44
                            text: VeltoStrings.text("mac.folders.people.remove")
                            Accessible.name: modelData.removeLabel
                            palette: root.palette
                            onClicked: root.model.removeMember(modelData.id)
                        }
                        VeltoText {
                            visible: !root.model.memberControls
                            Layout.rightMargin: 12
                            text: modelData.roleLabel
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                }
            }

            Repeater {
                objectName: "groupRows"
                model: root.model.groups
                delegate: Column {
                    required property var modelData
                    objectName: "groupRow"
                    width: card.width
                    Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        PhIcon {
                            Layout.leftMargin: 12
                            systemName: "person.3"
                            color: root.palette.inkSecondary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        Column {
                            Layout.fillWidth: true
                            Layout.topMargin: 12
                            Layout.bottomMargin: 12
                            spacing: 2
                            VeltoText { width: parent.width; text: modelData.name; palette: root.palette }
                            VeltoText {
                                width: parent.width
                                text: modelData.detail
                                font: VeltoType.style("caption")
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                        FolderRoleMenu {
                            objectName: "groupRoleMenu"
                            visible: root.model.groupRoleMenus
                            isEnabled: root.model.online
                            choices: root.model.roleChoices
                            role: modelData.role
                            label: modelData.menuLabel
                            palette: root.palette
                            onChosen: (role) => root.model.setGroupRole(modelData.id, role)
                        }
                        VeltoText {
                            visible: !root.model.groupRoleMenus
                            Layout.rightMargin: root.model.groupRemoval ? 0 : 12
                            text: modelData.roleLabel
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                        VeltoQuietButton {
                            objectName: "removeGroupButton"
                            visible: root.model.groupRemoval
                            isEnabled: root.model.online
                            Layout.rightMargin: 8
                            implicitHeight: 44
                            text: VeltoStrings.text("mac.folders.people.remove")
                            Accessible.name: modelData.removeLabel
                            palette: root.palette
                            onClicked: root.model.askToRemoveGroup(modelData.id)
                        }
                    }
                }
            }
        }
    }

    VeltoText {
        objectName: "emptyNote"
        Layout.fillWidth: true
        visible: root.model.showsEmptyNote
        text: VeltoStrings.text("mac.folders.people.empty")
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        objectName: "groupNote"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.model.groupNote
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        objectName: "standingLine"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.model.standingLine
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        objectName: "accessViaLine"
        Layout.fillWidth: true
        visible: text !== ""
        text: root.model.accessViaLine
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    // A subfolder: shared like its parent.
    Column {
        objectName: "subfolderNote"
        visible: root.model.isSubfolder
        Layout.fillWidth: true
        spacing: 6
        VeltoText {
            width: parent.width
            text: root.model.subfolderNote
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            width: parent.width
            visible: text !== ""
            text: root.model.audience
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoButton {
            objectName: "openParentButton"
            kind: VeltoButtons.Link
            size: VeltoButtons.Inline
            text: root.model.openParentLabel
            palette: root.palette
            onClicked: root.model.openParent()
        }
    }

    // A top-level folder: who else can open it.
    ColumnLayout {
        objectName: "accessBlock"
        visible: !root.model.isSubfolder
        Layout.fillWidth: true
        spacing: 8
        VeltoText {
            text: VeltoStrings.text("mac.folders.people.access_title")
            font: VeltoType.style("headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        Column {
            objectName: "accessChoices"
            visible: root.model.showsAccessControls
            enabled: root.model.online
            Accessible.role: Accessible.RadioButton
            Accessible.name: VeltoStrings.text("mac.folders.people.access_title")
            Repeater {
                model: ["mac.folders.people.access_members", "mac.folders.people.access_workspace", "mac.folders.people.access_link"]
                delegate: RadioButton {
                    required property string modelData
                    required property int index
                    objectName: "access" + index
                    text: VeltoStrings.text(modelData)
                    // The model decides; the selection follows the folder.
                    checkable: false
                    autoExclusive: false
                    checked: root.model.visibility === index
                    Accessible.name: text
                    contentItem: VeltoText {
                        leftPadding: parent.indicator.width + parent.spacing
                        verticalAlignment: Text.AlignVCenter
                        text: parent.text
                        palette: root.palette
                    }
                    onClicked: root.model.chooseVisibility(index)
                }
            }
        }
        RowLayout {
            visible: root.model.showsGeneralRole
            spacing: 8
            VeltoText {
                text: VeltoStrings.text("mac.folders.people.access_role")
                palette: root.palette
            }
            FolderRoleMenu {
                objectName: "generalRoleMenu"
                isEnabled: root.model.online
                choices: root.model.roleChoices
                role: root.model.generalRole
                label: VeltoStrings.text("mac.folders.people.access_role")
                palette: root.palette
                onChosen: (role) => root.model.chooseGeneralRole(role)
            }
        }
        FolderLinkBox {
            objectName: "linkBox"
            visible: root.model.showsLinkBox
            Layout.fillWidth: true
            model: root.model
            palette: root.palette
        }
        VeltoText {
            objectName: "accessHelp"
            visible: root.model.showsAccessControls
            Layout.fillWidth: true
            text: VeltoStrings.text("mac.folders.people.access_help")
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            objectName: "accessLine"
            visible: !root.model.showsAccessControls
            Layout.fillWidth: true
            text: root.model.accessLine
            wrapMode: Text.Wrap
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }

    VeltoQuietButton {
        objectName: "transferButton"
        visible: root.model.showsTransfer
        isEnabled: root.model.online
        implicitHeight: 44
        text: VeltoStrings.text("mac.folders.people.transfer")
        palette: root.palette
        onClicked: root.model.openPicker(true)
    }

    Loader {
        objectName: "pickerLoader"
        active: root.model.picker !== null
        sourceComponent: FolderPeoplePicker { model: root.model.picker; palette: root.palette }
    }
    Loader {
        objectName: "linkSheetLoader"
        active: root.model.linkSheet !== null
        sourceComponent: FolderLinkSheet { model: root.model.linkSheet; palette: root.palette }
    }

    VeltoDialog {
        objectName: "groupRemovalDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        modal: true
        closePolicy: Popup.CloseOnEscape
        visible: root.model.confirmingGroupRemoval
        title: root.model.groupRemovalTitle
        onClosed: root.model.dismissGroupRemoval()
        Label {
            width: parent ? parent.width : 360
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.folders.groups.remove_body")
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "confirmGroupRemoval"
                text: VeltoStrings.text("mac.folders.people.remove")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: root.model.confirmGroupRemoval()
            }
            VeltoDialogButton {
                objectName: "cancelGroupRemoval"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: root.model.dismissGroupRemoval()
            }
        }
    }
}
