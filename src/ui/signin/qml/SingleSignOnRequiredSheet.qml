import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The sheet over the main window while the signed-in account's workspace requires single
// sign-on: sign in again through it, or put the prompt off.
ColumnLayout {
    id: root
    objectName: "singleSignOnSheet"
    property SingleSignOnRequiredModel model
    property string message
    property VeltoPalette palette: VeltoTheme.current
    spacing: 20
    width: 400 - 2 * 28

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        VeltoLogo {
            size: 44
            palette: root.palette
            Accessible.ignored: true
            Layout.alignment: Qt.AlignHCenter
        }
        VeltoText {
            objectName: "sheetTitle"
            palette: root.palette
            text: VeltoStrings.text("mac.sso.required.title")
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
        }
        VeltoText {
            objectName: "sheetMessage"
            palette: root.palette
            text: root.message
            color: root.palette.inkSecondary
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        VeltoText {
            objectName: "sheetEmail"
            visible: root.model.email !== ""
            palette: root.palette
            text: root.model.email
            color: root.palette.inkSecondary
            font: VeltoType.style("callout")
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    AuthMessageLine {
        palette: root.palette
        centred: true
        errorMessage: root.model.errorMessage
    }

    AuthWaitingRow {
        objectName: "sheetWaiting"
        visible: root.model.waiting
        rowHeight: 32
        palette: root.palette
        cancelName: "sheetCancel"
        text: VeltoStrings.text("mac.sso.required.waiting")
        onCancelled: root.model.cancelWaiting()
    }
    ColumnLayout {
        visible: !root.model.waiting
        spacing: 10
        Layout.fillWidth: true
        AuthSubmitButton {
            objectName: "sheetContinue"
            palette: root.palette
            title: VeltoStrings.text("mac.sso.required.continue")
            onClicked: root.model.continueSignOn()
        }
        VeltoButton {
            objectName: "sheetNotNow"
            palette: root.palette
            kind: VeltoButtons.Link
            Layout.alignment: Qt.AlignHCenter
            text: VeltoStrings.text("mac.sso.required.not_now")
            onClicked: root.model.notNow()
        }
    }
}
