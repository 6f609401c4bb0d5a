import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The card at the top of the home page that asks to verify the e-mail address, and its code sheet.
// Shows nothing once the address is verified.
Item {
    id: root
    property VerificationReminderModel model
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias sheet: sheet
    // The sheet shows while the model says so; closing it by Escape tells the model.
    readonly property bool wantsSheet: root.model !== null && root.model.showingCode && !root.model.verified
    onWantsSheetChanged: syncSheet()
    Component.onCompleted: syncSheet()
    function syncSheet() {
        if (root.wantsSheet && !sheet.opened) sheet.open()
        else if (!root.wantsSheet && sheet.opened) sheet.close()
    }

    visible: root.model !== null && !root.model.verified
    implicitWidth: card.implicitWidth
    implicitHeight: root.visible ? card.implicitHeight : 0

    component ResendButton: VeltoQuietButton {
        objectName: "verificationResendButton"
        text: root.model ? root.model.resendLabel : ""
        color: root.palette.ink
        minWidth: 44
        size: VeltoButtons.Regular
        isEnabled: root.model !== null && root.model.canResend
        onClicked: root.model.resendCode()
    }

    Rectangle {
        id: card
        objectName: "verificationCard"
        anchors.fill: parent
        implicitWidth: cardRow.implicitWidth + 40
        implicitHeight: cardRow.implicitHeight + 40
        radius: 16
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.margins: 20
            spacing: 18
            PhIcon {
                systemName: "envelope"
                size: 26
                color: root.palette.inkSecondary
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                spacing: 5
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                VeltoText {
                    text: VeltoStrings.text("mac.account.verify.title")
                    font: VeltoType.fixed(19, VeltoType.Medium)
                    palette: root.palette
                    Layout.fillWidth: true
                }
                VeltoText {
                    objectName: "verificationCardMessage"
                    text: root.model ? root.model.cardMessage : ""
                    font: VeltoType.style("callout")
                    color: root.model && root.model.cardMessageIsError ? root.palette.dangerInk : root.palette.inkSecondary
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    palette: root.palette
                    Layout.fillWidth: true
                }
            }
            Item { Layout.minimumWidth: 12; Layout.fillWidth: false }
            ResendButton { Layout.alignment: Qt.AlignVCenter }
            VeltoProminentButton {
                objectName: "verificationEnterCodeButton"
                text: VeltoStrings.text("mac.account.verify.enter_code")
                minWidth: 44
                Layout.alignment: Qt.AlignVCenter
                onClicked: root.model.openSheet()
            }
        }
    }

    Popup {
        id: sheet
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: sheet }
        objectName: "verificationSheet"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        width: 460
        padding: 30
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        // Told on the next turn: the sheet closes while the model's change is still being shown.
        onClosed: Qt.callLater(() => { if (root.model && root.model.showingCode) root.model.closeSheet() })
        background: Rectangle {
            radius: 12
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }

        contentItem: ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                VeltoText {
                    text: VeltoStrings.text("mac.account.verify.title")
                    font: VeltoType.fixed(26, VeltoType.Medium)
                    palette: root.palette
                    Layout.fillWidth: true
                }
                Item {
                    id: closeButton
                    objectName: "verificationCloseButton"
                    implicitWidth: 44
                    implicitHeight: 44
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: VeltoStrings.text("mac.account.verify.close")
                    Accessible.onPressAction: root.model.closeSheet()
                    Keys.onSpacePressed: root.model.closeSheet()
                    PhIcon {
                        anchors.centerIn: parent
                        systemName: "xmark"
                        size: 24
                        color: root.palette.inkSecondary
                    }
                    TapHandler { onTapped: root.model.closeSheet() }
                }
            }
            // The body: the first occurrence of the address in medium ink, the rest as it stands.
            Text {
                objectName: "verificationBody"
                Layout.topMargin: 8
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                font: VeltoType.style("body")
                color: root.palette.inkSecondary
                text: root.model ? escaped(root.model.bodyBefore)
                                   + (root.model.bodyAddress.length > 0
                                      ? "<font color=\"" + root.palette.ink + "\"><b>" + escaped(root.model.bodyAddress) + "</b></font>"
                                      : "")
                                   + escaped(root.model.bodyAfter) : ""
                Accessible.role: Accessible.StaticText
                Accessible.name: root.model ? root.model.bodyBefore + root.model.bodyAddress + root.model.bodyAfter : ""
                // The parts are the catalog's text and the user's address: shown as text, never as markup.
                function escaped(s) {
                    return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
                }
            }
            VeltoText {
                Layout.topMargin: 26
                text: VeltoStrings.text("mac.account.verify.code_label")
                font: VeltoType.style("callout")
                palette: root.palette
            }
            Rectangle {
                Layout.topMargin: 8
                Layout.fillWidth: true
                implicitHeight: 36 + 28
                radius: 10
                color: root.palette.background
                border.width: 1
                border.color: root.palette.hairlineStrong
                VerificationCodeField {
                    id: codeField
                    objectName: "verificationCodeField"
                    anchors.fill: parent
                    anchors.margins: 14
                    palette: root.palette
                    enabled: root.model !== null && !root.model.verifying
                    text: root.model ? root.model.code : ""
                    focused: root.model !== null && root.model.codeFocused && sheet.opened
                    onEdited: digits => { if (root.model) root.model.code = digits }
                    onFocusChange: has => { if (root.model && sheet.opened) root.model.codeFocused = has }
                    onSubmitted: root.model.submitCode()
                }
            }
            VeltoText {
                objectName: "verificationSheetError"
                Layout.topMargin: 12
                Layout.fillWidth: true
                visible: text.length > 0
                text: root.model ? root.model.sheetError : ""
                font: VeltoType.style("callout")
                color: root.palette.dangerInk
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                palette: root.palette
            }
            VeltoProminentButton {
                objectName: "verificationSubmitButton"
                Layout.topMargin: 20
                Layout.fillWidth: true
                fillsWidth: true
                minWidth: 44
                text: root.model && root.model.verifying ? VeltoStrings.text("mac.account.verify.verifying")
                                                         : VeltoStrings.text("mac.account.verify.submit")
                isEnabled: root.model !== null && root.model.canSubmit
                onClicked: root.model.submitCode()
            }
            Rectangle {
                Layout.topMargin: 22
                Layout.fillWidth: true
                implicitHeight: 1
                color: root.palette.hairlineSoft
            }
            RowLayout {
                Layout.topMargin: 16
                Layout.fillWidth: true
                VeltoText {
                    objectName: "verificationFooter"
                    text: root.model ? root.model.footerText : ""
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                    Layout.fillWidth: true
                }
                ResendButton { objectName: "verificationSheetResendButton" }
            }
        }
    }
}
