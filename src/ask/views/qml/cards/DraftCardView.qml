import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations
import Velto.Ask

// An e-mail or chat-message draft an answer proposes: its fields to edit, copy, and for e-mail
// save to drafts, send (after a confirmation), reconnect and open in a mail application; for a
// message, the send-to sheet.
ActionCardFrame {
    id: root
    property ActionCardHost host: null
    readonly property DraftCardModel card: root.host ? root.host.draft : null
    readonly property bool isEmail: root.card !== null && root.card.isEmail
    objectName: "draftCard"
    visible: root.card !== null

    PhLabel {
        title: VeltoStrings.text(root.isEmail ? "mac.assist.draft.email" : "mac.assist.draft.slack_message")
        systemImage: root.isEmail ? "envelope" : "quote.bubble"
        color: root.palette.inkSecondary
        palette: root.palette
    }
    CardField {
        objectName: "draftTo"
        visible: root.isEmail
        width: parent.width
        placeholderText: VeltoStrings.text("mac.assist.draft.to")
        text: root.card ? root.card.to : ""
        veltoPalette: root.palette
        onEdited: (text) => root.card.to = text
    }
    CardField {
        objectName: "draftSubject"
        visible: root.isEmail
        width: parent.width
        placeholderText: VeltoStrings.text("mac.assist.draft.subject")
        text: root.card ? root.card.subject : ""
        veltoPalette: root.palette
        onEdited: (text) => root.card.subject = text
    }
    CardEditor {
        objectName: "draftBody"
        width: parent.width
        minimumHeight: 110
        font: VeltoType.style("callout")
        text: root.card ? root.card.bodyText : ""
        accessibleName: VeltoStrings.text(root.isEmail ? "mac.assist.draft.email" : "mac.assist.draft.slack_message")
        palette: root.palette
        onEdited: (text) => { if (root.card && root.card.bodyText !== text) root.card.bodyText = text }
    }
    VeltoText {
        objectName: "draftStatus"
        visible: root.isEmail && root.card.hasStatus
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.card ? root.card.statusText : ""
        font: VeltoType.style("caption")
        color: root.card && root.card.statusIsProblem ? root.palette.warningInk : root.palette.inkSecondary
        palette: root.palette
    }
    Row {
        spacing: 8
        VeltoSecondaryButton {
            objectName: "draftCopy"
            anchors.verticalCenter: parent.verticalCenter
            size: VeltoButtons.Regular
            minWidth: 44
            color: root.palette.ink
            text: VeltoStrings.text(root.card && root.card.copied ? "mac.assist.draft.copied" : "mac.assist.draft.copy")
            palette: root.palette
            onClicked: root.card.copy()
        }
        VeltoProminentButton {
            objectName: "draftSendTo"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.card !== null && root.card.showsSendTo
            size: VeltoButtons.Regular
            minWidth: 44
            text: VeltoStrings.text("mac.assist.draft.send_to")
            isEnabled: root.card !== null && root.card.sendToEnabled
            palette: root.palette
            onClicked: sheet.show()
        }
        VeltoSecondaryButton {
            objectName: "draftSaveToDrafts"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.card !== null && root.card.showsSaveToDrafts
            size: VeltoButtons.Regular
            minWidth: 44
            color: root.palette.ink
            text: VeltoStrings.text("mac.assist.draft.save_to_drafts")
            isEnabled: root.card !== null && root.card.canEmail
            palette: root.palette
            onClicked: root.card.saveToDrafts()
        }
        VeltoProminentButton {
            objectName: "draftSend"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.card !== null && root.card.showsSend
            size: VeltoButtons.Regular
            minWidth: 44
            text: VeltoStrings.text("mac.assist.draft.send")
            isEnabled: root.card !== null && root.card.canEmail
            palette: root.palette
            onClicked: confirmation.open()
        }
        VeltoSecondaryButton {
            objectName: "draftReconnect"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.card !== null && root.card.showsReconnect
            size: VeltoButtons.Regular
            minWidth: 44
            color: root.palette.ink
            text: root.card ? root.card.reconnectLabel : ""
            palette: root.palette
            onClicked: root.card.reconnect()
            VeltoIconTooltip { title: root.card ? root.card.reconnectHint : "" }
        }
        VeltoDropdownMenu {
            id: openIn
            objectName: "draftOpenIn"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isEmail
            title: VeltoStrings.text("mac.assist.draft.open_in")
            systemImage: "chevron.down"
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Regular
            palette: root.palette
            VeltoDropdownItem {
                objectName: "draftOpenInMail"
                text: VeltoStrings.text("mac.assist.draft.open_in.mail")
                dropdown: openIn
                onTriggered: root.card.openIn(0)
            }
            VeltoDropdownItem {
                objectName: "draftOpenInGmail"
                text: VeltoStrings.text("mac.assist.draft.open_in.gmail")
                dropdown: openIn
                onTriggered: root.card.openIn(1)
            }
            VeltoDropdownItem {
                objectName: "draftOpenInOutlook"
                text: VeltoStrings.text("mac.assist.draft.open_in.outlook")
                dropdown: openIn
                onTriggered: root.card.openIn(2)
            }
        }
    }
    VeltoText {
        objectName: "draftReconnectHint"
        visible: root.card !== null && root.card.showsReconnect && text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.card ? root.card.reconnectHint : ""
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    VeltoDialog {
        id: confirmation
        objectName: "draftSendConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: root.card ? root.card.confirmTitle : ""
        Label {
            objectName: "draftSendConfirmationMessage"
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.card ? root.card.confirmMessage : ""
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "draftSendConfirm"
                text: VeltoStrings.text("mac.assist.draft.send")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
            VeltoDialogButton {
                objectName: "draftSendCancel"
                text: VeltoStrings.text("common.cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onAccepted: root.card.send()
    }

    Popup {
        id: sheet
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: sheet }
        objectName: "draftSendToSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 0
        property string text
        function show() {
            sheet.text = root.card.bodyText
            sheet.open()
        }
        Loader {
            active: sheet.opened
            sourceComponent: SendToIntegrationView {
                text: sheet.text
                palette: root.palette
                onDismissed: sheet.close()
            }
        }
    }
}
