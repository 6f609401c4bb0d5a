import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Settings

// The passkeys row of the account page: the header with the add button (only where a passkey can
// be made on this computer), the account's passkeys with their kind and last use, the progress of
// the first load, a failed load with "Try again", and the outcome of the last add. It loads the
// list each time it comes on screen.
Column {
    id: root
    property PasskeysSettingsModel model
    property VeltoPalette palette: VeltoTheme.current
    objectName: "passkeysSettingsRow"
    width: parent ? parent.width : 480
    spacing: 12

    Component.onCompleted: if (root.model) root.model.load()

    AccountActionRow {
        objectName: "passkeysHeader"
        systemName: "checkmark.shield"
        iconColor: root.palette.selection
        tileColor: root.palette.accentSoft
        title: VeltoStrings.text("mac.settings.account.passkeys_title")
        detail: VeltoStrings.text("mac.passkeys.settings.intro")
        buttonName: "passkeysAddButton"
        buttonText: VeltoStrings.text("mac.passkeys.settings.add")
        buttonVisible: !!root.model && root.model.canAdd
        buttonEnabled: !!root.model && !root.model.working
        buttonLabel: root.model && root.model.working ? addProgress : null
        palette: root.palette
        onTriggered: root.model.add()
    }
    Component {
        id: addProgress
        BusyIndicator {
            objectName: "passkeysAddProgress"
            implicitWidth: 16
            implicitHeight: 16
            running: true
        }
    }

    Column {
        objectName: "passkeysList"
        visible: !!root.model && root.model.loaded && root.model.count > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: root.model
            delegate: Item {
                required property string passkeyId
                required property string name
                required property string kindLabel
                required property string lastUse
                objectName: "passkey." + passkeyId
                width: parent ? parent.width : 0
                height: Math.max(18, nameText.implicitHeight)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "checkmark.shield"
                        size: 18
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        id: nameText
                        anchors.verticalCenter: parent.verticalCenter
                        text: name
                        font: VeltoType.style("body")
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "passkeyKind"
                        anchors.verticalCenter: parent.verticalCenter
                        text: kindLabel
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                VeltoText {
                    objectName: "passkeyLastUse"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: lastUse
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }
    }

    BusyIndicator {
        objectName: "passkeysLoading"
        visible: !!root.model && root.model.loading && !root.model.loaded
        running: visible
        width: 18
        height: 18
        Accessible.name: VeltoStrings.text("mac.passkeys.settings.loading")
    }

    Item {
        objectName: "passkeysLoadFailure"
        visible: !!root.model && root.model.hasLoadFailure
        width: parent.width
        height: visible ? Math.max(failureText.implicitHeight, retry.height) : 0
        VeltoText {
            id: failureText
            objectName: "passkeysLoadFailureText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - retry.width - 12
            text: root.model ? root.model.loadFailure : ""
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.dangerInk
            palette: root.palette
        }
        VeltoButton {
            id: retry
            objectName: "passkeysTryAgain"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("common.try_again")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            isEnabled: !!root.model && !root.model.loading
            palette: root.palette
            onClicked: root.model.load()
        }
    }

    VeltoText {
        objectName: "passkeysMessage"
        visible: !!root.model && root.model.hasMessage
        width: parent.width
        text: root.model ? root.model.message : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.model && root.model.messageIsError ? root.palette.dangerInk : root.palette.inkSecondary
        palette: root.palette
    }
}
