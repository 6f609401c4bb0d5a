import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Settings

// The account page: the profile with the name editor, the security card (passkeys and signing out;
// the sign-out row carries the session anchor), the accounts signed in on this computer, and
// deleting the account after a confirmation. Nothing shows while nobody is signed in; the sheet and
// the dialog close with the signed-in state.
Item {
    id: root
    property AccountSettingsModel model: AccountSettingsEnvironment.account
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool shown: !!root.model && root.model.signedIn

    objectName: "accountSettingsPage"
    width: parent ? parent.width : 640
    height: root.shown ? groups.height : 0

    Column {
        id: groups
        visible: root.shown
        width: parent.width
        spacing: 28

        SettingsGroup {
            anchor: "account"
            title: VeltoStrings.text("mac.settings.account.profile")
            width: parent.width
            palette: root.palette
            Item {
                objectName: "accountProfile"
                width: parent ? parent.width : 480
                height: Math.max(56, profileTexts.height) + 4
                AccountMonogramAvatar {
                    id: avatar
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.model ? root.model.displayName : ""
                    palette: root.palette
                }
                Column {
                    id: profileTexts
                    anchors.verticalCenter: parent.verticalCenter
                    x: avatar.width + 16
                    width: parent.width - x - editName.width - 16
                    spacing: 5
                    TextEdit {
                        objectName: "accountDisplayName"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnPress: false
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: root.model ? root.model.displayName : ""
                        font: VeltoType.fixed(19, VeltoType.Semibold)
                        color: root.palette.ink
                        selectionColor: root.palette.accentSoft
                        selectedTextColor: root.palette.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    TextEdit {
                        objectName: "accountEmail"
                        visible: !!root.model && root.model.email.length > 0
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        activeFocusOnPress: false
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: root.model ? root.model.email : ""
                        font: VeltoType.fixed(14, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        selectionColor: root.palette.accentSoft
                        selectedTextColor: root.palette.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                VeltoButton {
                    id: editName
                    objectName: "editNameButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.settings.account.edit_name")
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.model.editName()
                }
            }
        }

        SettingsGroup {
            anchor: "passkeys"
            title: VeltoStrings.text("mac.settings.account.security")
            relatedAnchors: ["session"]
            width: parent.width
            palette: root.palette
            PasskeysSettingsRow {
                model: root.model ? root.model.passkeys : null
                palette: root.palette
            }
            SettingsDivider { palette: root.palette }
            AccountActionRow {
                objectName: "signOutRow"
                readonly property string settingsAnchor: "session"
                systemName: "rectangle.portrait.and.arrow.right"
                title: VeltoStrings.text("mac.settings.account.sign_out")
                detail: VeltoStrings.text("mac.settings.account.session_detail")
                buttonName: "signOutButton"
                buttonText: root.model ? root.model.signOutText : ""
                buttonEnabled: !!root.model && root.model.signOutEnabled
                palette: root.palette
                onTriggered: root.model.signOut()
            }
        }

        OtherAccountsGroup {
            width: parent.width
            model: root.model ? root.model.otherAccounts : null
            palette: root.palette
        }

        SettingsGroup {
            anchor: "delete-account"
            width: parent.width
            palette: root.palette
            AccountActionRow {
                objectName: "deleteRow"
                systemName: "trash"
                iconColor: root.palette.dangerInk
                tileColor: root.palette.dangerSoft
                title: VeltoStrings.text("mac.settings.account.delete_action")
                detail: VeltoStrings.text("mac.settings.account.delete_detail")
                buttonName: "deleteAccountButton"
                buttonText: root.model ? root.model.deleteText : ""
                buttonKind: VeltoButtons.DestructiveSecondary
                buttonColor: root.palette.dangerInk
                destructive: true
                buttonEnabled: !!root.model && root.model.deleteEnabled
                palette: root.palette
                onTriggered: root.model.askToDelete()
            }
            VeltoText {
                objectName: "deleteFailure"
                visible: !!root.model && root.model.hasDeleteFailure
                width: parent ? parent.width : 480
                text: root.model ? root.model.deleteFailure : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.dangerInk
                palette: root.palette
            }
        }
    }

    AccountNameEditor {
        id: nameEditor
        editor: root.model ? root.model.nameEditor : null
        palette: root.palette
        visible: !!root.model && root.model.editingName
        onDismissed: if (root.model) root.model.nameEditorClosed()
    }

    VeltoDialog {
        id: confirmation
        objectName: "deleteAccountConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: !!root.model && root.model.confirmingDelete
        title: VeltoStrings.text("mac.settings.account.delete.title")
        onClosed: if (root.model && root.model.confirmingDelete) root.model.cancelDelete()

        Label {
            objectName: "deleteAccountMessage"
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.settings.account.delete.message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "confirmDeleteAccount"
                text: VeltoStrings.text("mac.settings.account.delete.confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: root.model.confirmDelete()
            }
            VeltoDialogButton {
                objectName: "cancelDeleteAccount"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: root.model.cancelDelete()
            }
        }
    }
}
