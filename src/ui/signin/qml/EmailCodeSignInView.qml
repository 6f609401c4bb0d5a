import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// Sign-in with a one-time code sent by e-mail: the address (ask step), then the six-digit code
// (check step), with a re-send and the way back to the form.
ColumnLayout {
    id: root
    objectName: "emailCodeView"
    property EmailCodeSignInModel model
    property VeltoPalette palette: VeltoTheme.current
    spacing: 24
    implicitWidth: 420
    Layout.fillWidth: true
    Layout.maximumWidth: 420
    Layout.alignment: Qt.AlignHCenter

    Component.onCompleted: root.model.appeared()
    Connections {
        target: root.model
        function onFocusRequested() {
            if (root.model.checking) codeField.forceActiveFocus()
            else emailField.forceActiveFocus()
        }
    }

    AuthScreenHeader {
        palette: root.palette
        title: VeltoStrings.text(root.model.checking ? "mac.auth.email_code.title_check" : "mac.auth.email_code.title_ask")
        subtitle: root.model.checking ? AppStrings.authEmailCodeSent(root.model.sentTo)
                                      : VeltoStrings.text("mac.auth.email_code.intro")
    }

    AuthCodeField {
        id: emailField
        objectName: "emailCodeEmail"
        visible: !root.model.checking
        colors: root.palette
        codeStyle: false
        accessibleTitle: VeltoStrings.text("mac.auth.email_code.email_placeholder")
        placeholderText: VeltoStrings.text("mac.auth.email_code.email_placeholder")
        text: root.model.email
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        onTextEdited: root.model.email = text
        onAccepted: root.model.submit()
    }
    AuthCodeField {
        id: codeField
        objectName: "emailCodeCode"
        visible: root.model.checking
        colors: root.palette
        accessibleTitle: VeltoStrings.text("mac.auth.email_code.code_label")
        placeholderText: "123456"
        text: root.model.code
        inputMethodHints: Qt.ImhDigitsOnly
        onTextEdited: root.model.code = text
        onAccepted: root.model.submit()
    }

    AuthMessageLine {
        palette: root.palette
        centred: true
        errorMessage: root.model.errorMessage
        notice: root.model.notice
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        AuthSubmitButton {
            objectName: "emailCodeSubmit"
            palette: root.palette
            isEnabled: root.model.canSubmit
            working: root.model.working
            title: VeltoStrings.text(root.model.checking ? "mac.auth.email_code.sign_in" : "mac.auth.email_code.send")
            onClicked: root.model.submit()
        }
        VeltoButton {
            objectName: "emailCodeSendAnother"
            visible: root.model.checking
            palette: root.palette
            kind: VeltoButtons.Link
            isEnabled: !root.model.working
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text("mac.auth.email_code.send_another")
            onClicked: root.model.sendAnother()
        }
        VeltoButton {
            objectName: "emailCodeBack"
            palette: root.palette
            kind: VeltoButtons.Link
            isEnabled: !root.model.working
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text("mac.auth.email_code.back")
            onClicked: root.model.back()
        }
    }
}
