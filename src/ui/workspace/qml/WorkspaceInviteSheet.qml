import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The invite sheet, 460 wide: first and last name, e-mail and one of the roles the user may give,
// loaded when the sheet shows. Cancel (Escape) and Send (Return); while the invitation is sent
// nothing closes it and the form is disabled.
WorkspaceSheetFrame {
    id: root
    property WorkspaceInviteModel sheet
    signal dismissed()

    objectName: "workspaceInviteSheet"
    width: 460
    gap: 22
    busy: !!root.sheet && root.sheet.sending
    onOpened: {
        firstField.children[1].forceActiveFocus()
        if (root.sheet) root.sheet.appear()
    }
    onClosed: {
        if (root.sheet) root.sheet.disappear()
        root.dismissed()
    }

    component LabeledField: Column {
        id: labeled
        property string label
        property string value
        property string fieldName
        property VeltoPalette tone: VeltoTheme.current
        signal edited(string text)
        signal accepted()
        spacing: 7
        VeltoText {
            text: labeled.label
            font: VeltoType.fixed(14, VeltoType.Medium)
            color: labeled.tone.ink
            palette: labeled.tone
        }
        TextField {
            objectName: labeled.fieldName
            width: labeled.width
            font: VeltoType.fixed(14, VeltoType.Regular)
            placeholderText: labeled.label
            Accessible.name: labeled.label
            text: labeled.value
            onTextEdited: labeled.edited(text)
            onAccepted: labeled.accepted()
        }
    }

    Column {
        width: parent.width
        spacing: 5
        VeltoText {
            objectName: "inviteSheetTitle"
            width: parent.width
            text: VeltoStrings.text("mac.settings.workspace.invite")
            font: VeltoType.relative(24, VeltoType.Medium, "title2")
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        VeltoText {
            width: parent.width
            text: root.sheet ? root.sheet.workspaceName : ""
            font: VeltoType.fixed(14, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }

    Column {
        id: form
        width: parent.width
        spacing: 14
        enabled: !!root.sheet && !root.sheet.sending
        readonly property bool sendable: !!root.sheet && root.sheet.canSend
        Row {
            width: parent.width
            spacing: 12
            LabeledField {
                id: firstField
                width: (parent.width - 12) / 2
                label: VeltoStrings.text("mac.settings.account.first_name")
                fieldName: "inviteFirstName"
                tone: root.palette
                value: root.sheet ? root.sheet.firstName : ""
                onEdited: (text) => root.sheet.firstName = text
                onAccepted: if (form.sendable) root.sheet.send()
            }
            LabeledField {
                width: (parent.width - 12) / 2
                label: VeltoStrings.text("mac.settings.account.last_name")
                fieldName: "inviteLastName"
                tone: root.palette
                value: root.sheet ? root.sheet.lastName : ""
                onEdited: (text) => root.sheet.lastName = text
                onAccepted: if (form.sendable) root.sheet.send()
            }
        }
        LabeledField {
            width: parent.width
            label: VeltoStrings.text("mac.settings.workspace.email")
            fieldName: "inviteEmail"
            tone: root.palette
            value: root.sheet ? root.sheet.email : ""
            onEdited: (text) => root.sheet.email = text
            onAccepted: if (form.sendable) root.sheet.send()
        }
        Item {
            objectName: "inviteRoleRow"
            visible: !!root.sheet && root.sheet.roles.length > 0
            width: parent.width
            height: visible ? roleMenu.height : 0
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.settings.workspace.role")
                font: VeltoType.fixed(14, VeltoType.Medium)
                color: root.palette.ink
                palette: root.palette
            }
            VeltoDropdownMenu {
                id: roleMenu
                objectName: "inviteRoleMenu"
                anchors.right: parent.right
                title: root.sheet ? root.sheet.roleLabel : ""
                accessibleName: VeltoStrings.text("mac.settings.workspace.role")
                accessibleDescription: root.sheet ? root.sheet.roleLabel : ""
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                palette: root.palette
                label: Component {
                    Row {
                        spacing: 8
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.sheet ? root.sheet.roleLabel : ""
                            font: VeltoType.fixed(13, VeltoType.Medium)
                            color: root.palette.ink
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        PhIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            systemName: "caret-down"
                            size: 12
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                }
                Repeater {
                    model: root.sheet ? root.sheet.roles : []
                    VeltoDropdownItem {
                        required property var modelData
                        objectName: "inviteRole." + modelData.id
                        dropdown: roleMenu
                        text: modelData.name
                        systemImage: modelData.chosen ? "checkmark.circle.fill" : ""
                        Accessible.selectable: true
                        Accessible.selected: modelData.chosen
                        onTriggered: root.sheet.roleId = modelData.id
                    }
                }
            }
        }
        BusyIndicator {
            objectName: "inviteRolesLoading"
            visible: !!root.sheet && root.sheet.roles.length === 0 && root.sheet.loading
            running: visible
            implicitWidth: 20
            implicitHeight: 20
        }
        VeltoText {
            objectName: "inviteFailure"
            visible: !!root.sheet && root.sheet.failure.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.sheet ? root.sheet.failure : ""
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.dangerInk
            palette: root.palette
        }
        VeltoButton {
            objectName: "inviteRetry"
            visible: !!root.sheet && root.sheet.failure.length > 0 && root.sheet.roles.length === 0
            text: VeltoStrings.text("common.try_again")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            isEnabled: !!root.sheet && !root.sheet.loading
            palette: root.palette
            onClicked: root.sheet.retryRoles()
        }
    }

    Item {
        width: parent.width
        height: sendButton.height
        Row {
            anchors.right: parent.right
            spacing: 10
            VeltoButton {
                objectName: "inviteCancel"
                text: VeltoStrings.text("common.cancel")
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                minWidth: 44
                isEnabled: !!root.sheet && !root.sheet.sending
                palette: root.palette
                onClicked: root.sheet.cancel()
            }
            VeltoButton {
                id: sendButton
                objectName: "inviteSend"
                text: root.sheet ? root.sheet.sendText : ""
                kind: VeltoButtons.Primary
                size: VeltoButtons.Compact
                minWidth: 44
                isEnabled: form.sendable
                palette: root.palette
                onClicked: root.sheet.send()
            }
        }
    }
}
