import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The single-sign-on form: a work address, then the sign-in in the browser.
ColumnLayout {
    id: root
    objectName: "singleSignOnView"
    property SingleSignOnModel model
    property VeltoPalette palette: VeltoTheme.current
    spacing: 24
    Layout.fillWidth: true

    Component.onCompleted: root.model.appeared()
    Connections {
        target: root.model
        function onFocusRequested() { emailField.forceActiveFocus() }
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        AuthTitle {
            palette: root.palette
            title: VeltoStrings.text("mac.sso.form.title")
        }
        VeltoText {
            objectName: "ssoIntro"
            palette: root.palette
            text: root.model.requiredMessage !== "" ? root.model.requiredMessage : VeltoStrings.text("mac.sso.form.intro")
            color: root.palette.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            Layout.fillWidth: true
        }
    }

    AuthField {
        palette: root.palette
        title: VeltoStrings.text("mac.sso.form.work_email")
        focused: emailField.activeFocus
        requestFocus: function () { emailField.forceActiveFocus() }
        AuthTextField {
            id: emailField
            objectName: "ssoEmail"
            colors: root.palette
            enabled: !root.model.working
            text: root.model.email
            placeholderText: "name@company.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onTextEdited: root.model.email = text
            onAccepted: root.model.submit()
        }
    }

    AuthMessageLine {
        palette: root.palette
        errorMessage: root.model.errorMessage
    }

    ColumnLayout {
        spacing: 12
        Layout.fillWidth: true
        AuthWaitingRow {
            objectName: "ssoFormWaiting"
            visible: root.model.waiting
            palette: root.palette
            themedText: false
            cancelName: "ssoFormCancel"
            text: VeltoStrings.text("mac.sso.form.waiting")
            onCancelled: root.model.cancelWaiting()
        }
        AuthSubmitButton {
            objectName: "ssoContinue"
            visible: !root.model.waiting
            palette: root.palette
            isEnabled: root.model.canSubmit
            working: root.model.working
            title: VeltoStrings.text("common.continue")
            onClicked: root.model.submit()
        }
        VeltoButton {
            objectName: "ssoBack"
            palette: root.palette
            kind: VeltoButtons.Link
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text("mac.sso.form.back")
            onClicked: root.model.back()
        }
    }
}
