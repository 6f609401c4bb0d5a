import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// Sign-in with a code sent by e-mail.
Item {
    id: page
    required property QtObject model
    required property QtObject texts
    property VeltoPalette colors: VeltoTheme.current
    implicitWidth: 420
    implicitHeight: 360

    ColumnLayout {
        anchors.centerIn: parent
        width: 360
        spacing: 12

        Label {
            text: texts.text("app.signin.title")
            font: VeltoType.style("title2", VeltoType.Bold)
            color: colors.ink
            Layout.alignment: Qt.AlignHCenter
        }
        TextField {
            id: email
            objectName: "emailField"
            Layout.fillWidth: true
            visible: !model.codeSent
            enabled: !model.busy
            placeholderText: texts.text("app.signin.email")
            text: model.email
            onTextEdited: model.email = text
            onAccepted: model.sendCode()
            inputMethodHints: Qt.ImhEmailCharactersOnly
            Accessible.name: texts.text("app.signin.email")
        }
        Button {
            objectName: "sendCodeButton"
            Layout.fillWidth: true
            visible: !model.codeSent
            enabled: !model.busy
            highlighted: true
            text: texts.text("app.signin.send_code")
            Accessible.name: text
            onClicked: model.sendCode()
        }
        Label {
            visible: model.codeSent
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: texts.format("app.signin.code_sent", model.email)
            color: colors.inkSecondary
        }
        TextField {
            id: code
            objectName: "codeField"
            Layout.fillWidth: true
            visible: model.codeSent
            enabled: !model.busy
            placeholderText: texts.text("app.signin.code")
            onAccepted: model.verify(text)
            Accessible.name: texts.text("app.signin.code")
        }
        Button {
            objectName: "verifyButton"
            Layout.fillWidth: true
            visible: model.codeSent
            enabled: !model.busy
            highlighted: true
            text: texts.text("app.signin.verify")
            Accessible.name: text
            onClicked: model.verify(code.text)
        }
        Button {
            objectName: "otherAddressButton"
            Layout.fillWidth: true
            visible: model.codeSent
            flat: true
            text: texts.text("app.signin.other_address")
            Accessible.name: text
            onClicked: model.restart()
        }
        Label {
            objectName: "signInError"
            Layout.fillWidth: true
            visible: model.error.length > 0
            wrapMode: Text.WordWrap
            text: model.error
            color: colors.dangerInk
        }
    }
}
