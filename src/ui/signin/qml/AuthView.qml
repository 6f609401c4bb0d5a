import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The sign-in window: the back row while adding an account, then the chosen screen — the second
// step, the single-sign-on form, the e-mail code screen, or the form (sign-up, or sign-in by
// e-mail then password, with the providers). Everything it shows comes from `form`.
AuthPresentation {
    id: root
    objectName: "authView"
    property AuthFormModel form
    // The form's Mode, Field and Screen values.
    readonly property int signUp: 0
    readonly property int signIn: 1
    readonly property int fieldFirstName: 1
    readonly property int fieldLastName: 2
    readonly property int fieldEmail: 3
    readonly property int fieldPassword: 4
    readonly property bool passwordStepShown: root.form.mode === root.signIn && root.form.passwordStep

    Item {
        id: backRow
        objectName: "addAccountBack"
        visible: root.form.addingAccount && root.form.addingFromName !== ""
        readonly property bool isEnabled: !root.form.working
        Layout.fillWidth: true
        implicitHeight: backLabel.implicitHeight + 4
        activeFocusOnTab: backRow.isEnabled
        Accessible.role: Accessible.Button
        Accessible.name: backText.text
        Accessible.onPressAction: if (backRow.isEnabled) root.form.cancelAddingAccount()
        opacity: backRow.isEnabled ? 1 : 0.5
        Row {
            id: backLabel
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "arrow-left"
                size: 13
                palette: root.palette
                color: root.palette.accentInk
                Accessible.ignored: true
            }
            VeltoText {
                id: backText
                anchors.verticalCenter: parent.verticalCenter
                palette: root.palette
                text: AppStrings.authAddAccountBack(root.form.addingFromName)
                color: root.palette.accentInk
                font: VeltoType.fixed(13, VeltoType.Medium)
                Accessible.ignored: true
            }
        }
        TapHandler {
            enabled: backRow.isEnabled
            onTapped: root.form.cancelAddingAccount()
        }
    }

    // The follow-up screen, made with its model from the start (never rebound to another one).
    Loader {
        id: screen
        objectName: "authScreen"
        visible: root.form.screen !== 0
        Layout.fillWidth: true
    }
    function loadScreen() {
        const files = ["", "TwoStepSignInView.qml", "SingleSignOnView.qml", "EmailCodeSignInView.qml"]
        const kind = root.form ? root.form.screen : 0
        if (kind === 0) screen.source = ""
        else screen.setSource(Qt.resolvedUrl(files[kind]), { model: root.form.screenModel })
    }
    onFormChanged: root.loadScreen()
    Component.onCompleted: root.loadScreen()
    Connections {
        target: root.form
        function onScreenChanged() { root.loadScreen() }
    }

    Loader {
        objectName: "formScreen"
        visible: root.form.screen === 0
        active: root.form !== null
        Layout.fillWidth: true
        sourceComponent: formScreen
    }

    Component {
        id: formScreen
        ColumnLayout {
            id: formColumn
            objectName: "authForm"
            spacing: 15
            readonly property AuthFormModel form: root.form

            Connections {
                target: root.form
                function onFocusRequested() {
                    if (root.form.focusedField === root.fieldEmail) emailField.forceActiveFocus()
                    else if (root.form.focusedField === root.fieldPassword) passwordField.forceActiveFocus()
                }
            }

            AuthTitle {
                objectName: "formTitle"
                palette: root.palette
                title: root.form.addingAccount ? VeltoStrings.text("mac.auth.add_account.title")
                       : VeltoStrings.text(root.form.mode === root.signIn ? "mac.auth.form.welcome_title"
                                                                          : "mac.auth.form.create_title")
                Layout.bottomMargin: 4
            }

            ColumnLayout {
                objectName: "providers"
                visible: !root.passwordStepShown
                spacing: 10
                Layout.fillWidth: true

                AuthAppleButton {
                    objectName: "appleButton"
                    isEnabled: !root.form.busy
                    inBrowser: function () { root.form.signInInBrowser("apple") }
                }
                VeltoSecondaryButton {
                    id: googleButton
                    objectName: "googleButton"
                    visible: root.form.waitingInBrowser === ""
                    palette: root.palette
                    color: root.palette.ink
                    fillsWidth: true
                    isEnabled: !root.form.working
                    text: ""
                    Accessible.name: VeltoStrings.text("mac.auth.form.continue_google")
                    onClicked: root.form.signInInBrowser("google")
                    Row {
                        anchors.centerIn: parent
                        spacing: 10
                        // The project's own neutral mark: no provider's logo.
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 10
                            color: "transparent"
                            border.width: 1
                            border.color: root.palette.hairlineStrong
                            Accessible.ignored: true
                            PhIcon {
                                anchors.centerIn: parent
                                systemName: "globe"
                                size: 13
                                palette: root.palette
                                color: root.palette.ink
                                Accessible.ignored: true
                            }
                        }
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            palette: root.palette
                            text: VeltoStrings.text("mac.auth.form.continue_google")
                            color: googleButton.look.text
                            font: VeltoType.fixed(13, googleButton.look.weight)
                            Accessible.ignored: true
                        }
                    }
                }
                AuthWaitingRow {
                    objectName: "browserWaiting"
                    visible: root.form.waitingInBrowser !== ""
                    palette: root.palette
                    cancelName: "browserCancel"
                    text: VeltoStrings.text(root.form.waitingInBrowser === "apple" ? "mac.auth.form.waiting_apple"
                                                                                   : "mac.auth.form.waiting_google")
                    onCancelled: root.form.cancelBrowserWait()
                }
                VeltoSecondaryButton {
                    objectName: "ssoButton"
                    visible: root.form.mode === root.signUp
                    palette: root.palette
                    color: root.palette.ink
                    fillsWidth: true
                    isEnabled: !root.form.busy
                    text: VeltoStrings.text("mac.auth.form.continue_sso")
                    onClicked: root.form.continueWithSingleSignOn()
                }
                RowLayout {
                    objectName: "orSeparator"
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.palette.hairlineSoft }
                    VeltoText {
                        palette: root.palette
                        text: VeltoStrings.text("mac.auth.form.or")
                        color: root.palette.inkSecondary
                        font: VeltoType.style("caption")
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.palette.hairlineSoft }
                }
            }

            ColumnLayout {
                objectName: "fields"
                enabled: !root.form.busy
                spacing: 12
                Layout.fillWidth: true

                RowLayout {
                    visible: root.form.mode === root.signUp
                    spacing: 12
                    Layout.fillWidth: true
                    AuthField {
                        palette: root.palette
                        title: VeltoStrings.text("mac.auth.form.first_name")
                        focused: root.form.focusedField === root.fieldFirstName
                        requestFocus: function () { firstNameField.forceActiveFocus() }
                        Layout.alignment: Qt.AlignTop
                        AuthTextField {
                            id: firstNameField
                            objectName: "firstNameField"
                            colors: root.palette
                            text: root.form.firstName
                            placeholderText: VeltoStrings.text("mac.auth.form.first_name")
                            onTextEdited: root.form.firstName = text
                            onActiveFocusChanged: if (activeFocus) root.form.requestFocus(root.fieldFirstName)
                            onAccepted: root.form.submit()
                        }
                    }
                    AuthField {
                        palette: root.palette
                        title: VeltoStrings.text("mac.auth.form.last_name")
                        focused: root.form.focusedField === root.fieldLastName
                        requestFocus: function () { lastNameField.forceActiveFocus() }
                        Layout.alignment: Qt.AlignTop
                        AuthTextField {
                            id: lastNameField
                            objectName: "lastNameField"
                            colors: root.palette
                            text: root.form.lastName
                            placeholderText: VeltoStrings.text("mac.auth.form.last_name")
                            onTextEdited: root.form.lastName = text
                            onActiveFocusChanged: if (activeFocus) root.form.requestFocus(root.fieldLastName)
                            onAccepted: root.form.submit()
                        }
                    }
                }

                // At the password step: the e-mail as text, with its change link.
                ColumnLayout {
                    objectName: "emailAsText"
                    visible: root.passwordStepShown
                    spacing: 8
                    Layout.fillWidth: true
                    VeltoText {
                        palette: root.palette
                        text: VeltoStrings.text("mac.auth.form.email")
                        font: VeltoType.fixed(13, VeltoType.Medium)
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        VeltoText {
                            objectName: "emailText"
                            palette: root.palette
                            text: root.form.email
                            font: VeltoType.fixed(14, VeltoType.Regular)
                            Layout.fillWidth: true
                        }
                        VeltoButton {
                            objectName: "changeEmail"
                            palette: root.palette
                            kind: VeltoButtons.Link
                            text: VeltoStrings.text("mac.auth.form.change_email")
                            onClicked: root.form.changeEmail()
                        }
                    }
                }
                AuthField {
                    visible: !root.passwordStepShown
                    palette: root.palette
                    title: VeltoStrings.text("mac.auth.form.email")
                    focused: root.form.focusedField === root.fieldEmail
                    requestFocus: function () { emailField.forceActiveFocus() }
                    AuthTextField {
                        id: emailField
                        objectName: "emailField"
                        colors: root.palette
                        text: root.form.email
                        placeholderText: "name@company.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        onTextEdited: root.form.email = text
                        onActiveFocusChanged: if (activeFocus) root.form.requestFocus(root.fieldEmail)
                        onAccepted: root.form.submit()
                    }
                }
                AuthField {
                    visible: root.form.mode === root.signUp || root.form.passwordStep
                    palette: root.palette
                    title: VeltoStrings.text("mac.auth.form.password")
                    focused: root.form.focusedField === root.fieldPassword
                    requestFocus: function () { passwordField.forceActiveFocus() }
                    AuthTextField {
                        id: passwordField
                        objectName: "passwordField"
                        colors: root.palette
                        secure: true
                        text: root.form.password
                        onTextEdited: root.form.password = text
                        onActiveFocusChanged: if (activeFocus) root.form.requestFocus(root.fieldPassword)
                        onAccepted: root.form.submit()
                    }
                }
                VeltoText {
                    objectName: "passwordHint"
                    visible: root.form.mode === root.signUp
                    palette: root.palette
                    text: VeltoStrings.text("mac.auth.form.password_hint")
                    color: root.palette.inkSecondary
                    font: VeltoType.style("caption")
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    Layout.fillWidth: true
                }
            }

            AuthWaitingRow {
                objectName: "ssoWaiting"
                visible: root.form.waitingForSSO
                palette: root.palette
                cancelName: "ssoCancel"
                text: VeltoStrings.text("mac.auth.form.waiting_sso")
                onCancelled: root.form.cancelBrowserWait()
            }

            AuthMessageLine {
                palette: root.palette
                errorMessage: root.form.errorMessage
                notice: root.form.notice
            }

            RowLayout {
                objectName: "passwordLinks"
                visible: root.passwordStepShown
                spacing: 12
                Layout.fillWidth: true
                VeltoButton {
                    objectName: "emailCodeLink"
                    palette: root.palette
                    kind: VeltoButtons.Link
                    minWidth: 44
                    isEnabled: !root.form.busy
                    text: VeltoStrings.text("mac.auth.form.email_code")
                    onClicked: root.form.useEmailCode()
                }
                Item { Layout.fillWidth: true }
                VeltoButton {
                    id: forgotLink
                    objectName: "forgotPassword"
                    palette: root.palette
                    kind: VeltoButtons.Link
                    minWidth: 44
                    isEnabled: !root.form.busy && !root.form.resetRunning && root.form.email.indexOf("@") >= 0
                    text: VeltoStrings.text("mac.auth.form.forgot_password")
                    onClicked: root.form.sendPasswordReset()
                    ToolTip.visible: forgotLink.hovered
                    ToolTip.text: VeltoStrings.text("mac.auth.form.forgot_password_help")
                    ToolTip.delay: 600
                }
            }

            AuthSubmitButton {
                objectName: "submitButton"
                palette: root.palette
                isEnabled: root.form.canSubmit && !root.form.busy
                working: root.form.working
                title: root.passwordStepShown ? VeltoStrings.text("mac.auth.form.sign_in")
                       : VeltoStrings.text(root.form.mode === root.signIn ? "common.continue" : "mac.auth.form.create_account")
                onClicked: root.form.submit()
            }

            Text {
                id: legal
                objectName: "legalLine"
                visible: root.form.mode === root.signUp
                readonly property string termsUrl: "https://velto.app/terms"
                readonly property string privacyUrl: "https://velto.app/privacy-policy"
                function escaped(text) {
                    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
                }
                textFormat: Text.StyledText
                text: escaped(VeltoStrings.text("mac.auth.form.signup_legal")) + " <a href=\"" + termsUrl + "\">"
                      + escaped(VeltoStrings.text("mac.auth.form.signup_terms")) + "</a> "
                      + escaped(VeltoStrings.text("mac.auth.form.signup_legal_and")) + " <a href=\"" + privacyUrl + "\">"
                      + escaped(VeltoStrings.text("mac.auth.form.signup_privacy")) + "</a>"
                linkColor: root.palette.inkSecondary
                color: root.palette.inkSecondary
                font: VeltoType.fixed(13, VeltoType.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: VeltoStrings.text("mac.auth.form.signup_legal") + " " + VeltoStrings.text("mac.auth.form.signup_terms")
                                 + " " + VeltoStrings.text("mac.auth.form.signup_legal_and") + " "
                                 + VeltoStrings.text("mac.auth.form.signup_privacy")
                onLinkActivated: link => Qt.openUrlExternally(link)
                HoverHandler { cursorShape: legal.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }

            VeltoSecondaryButton {
                objectName: "passkeyButton"
                visible: root.form.mode === root.signIn && !root.form.passwordStep && root.form.passkeysAvailable
                palette: root.palette
                color: root.palette.ink
                minWidth: 44
                fillsWidth: true
                isEnabled: !root.form.busy
                text: VeltoStrings.text("mac.auth.form.use_passkey")
                onClicked: root.form.usePasskey()
            }

            ColumnLayout {
                objectName: "modeSwitch"
                enabled: !root.form.busy
                spacing: 12
                Layout.fillWidth: true
                Layout.topMargin: 2
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.palette.hairlineSoft }
                VeltoButton {
                    objectName: "switchMode"
                    palette: root.palette
                    kind: VeltoButtons.Link
                    isEnabled: !root.form.busy
                    Layout.alignment: Qt.AlignHCenter
                    text: VeltoStrings.text(root.form.mode === root.signIn ? "mac.auth.form.switch_to_sign_up"
                                                                          : "mac.auth.form.switch_to_sign_in")
                    onClicked: root.form.toggleMode()
                }
            }
        }
    }
}
