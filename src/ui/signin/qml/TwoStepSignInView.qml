import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The second sign-in step: an authenticator app's code, a recovery code, or a passkey.
ColumnLayout {
    id: root
    objectName: "twoStepView"
    property TwoStepSignInModel model
    property VeltoPalette palette: VeltoTheme.current
    spacing: 24
    implicitWidth: 420
    Layout.fillWidth: true
    Layout.maximumWidth: 420
    Layout.alignment: Qt.AlignHCenter

    Component.onCompleted: root.model.appeared()
    Connections {
        target: root.model
        function onFocusRequested() { codeField.forceActiveFocus() }
    }

    AuthScreenHeader {
        palette: root.palette
        title: VeltoStrings.text("mac.auth.two_step.title")
        subtitle: VeltoStrings.text(root.model.useRecoveryCode ? "mac.auth.two_step.recovery_prompt"
                                                               : "mac.auth.two_step.app_prompt")
    }

    AuthCodeField {
        id: codeField
        objectName: "twoStepCode"
        colors: root.palette
        accessibleTitle: VeltoStrings.text(root.model.useRecoveryCode ? "mac.auth.two_step.recovery_prompt"
                                                                      : "mac.auth.two_step.app_prompt")
        placeholderText: root.model.useRecoveryCode ? "abcde-fghij" : "123456"
        text: root.model.code
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextEdited: root.model.code = text
        onAccepted: root.model.submit()
    }

    AuthMessageLine {
        palette: root.palette
        centred: true
        errorMessage: root.model.errorMessage
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        AuthSubmitButton {
            objectName: "twoStepSubmit"
            palette: root.palette
            isEnabled: root.model.canSubmit && !root.model.working
            working: root.model.working
            title: VeltoStrings.text("common.continue")
            onClicked: root.model.submit()
        }
        VeltoSecondaryButton {
            objectName: "twoStepPasskey"
            visible: root.model.passkeyOffered
            palette: root.palette
            color: root.palette.ink
            fillsWidth: true
            isEnabled: !root.model.working
            text: VeltoStrings.text("mac.auth.two_step.use_passkey")
            onClicked: root.model.usePasskey()
        }
        VeltoButton {
            objectName: "twoStepSwitch"
            palette: root.palette
            kind: VeltoButtons.Link
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text(root.model.useRecoveryCode ? "mac.auth.two_step.use_app" : "mac.auth.two_step.use_recovery")
            onClicked: root.model.switchMethod()
        }
        VeltoButton {
            objectName: "twoStepBack"
            palette: root.palette
            kind: VeltoButtons.Link
            isEnabled: !root.model.working
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text("mac.auth.two_step.back")
            onClicked: root.model.back()
        }
    }
}
