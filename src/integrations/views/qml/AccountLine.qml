import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations

// One connected account: the avatar, who it is and when it was connected, the read-failed note;
// then the reconnect button, the pause switch and the actions menu (reconnect, disconnect after a
// confirmation). Every action goes to the page's model, which runs it to its end.
Item {
    id: root
    property IntegrationDetailModel model: null
    // One of the model's accounts.
    property var account: ({})
    property VeltoPalette palette: VeltoTheme.current

    objectName: "accountLine." + (root.account.id || "")
    implicitHeight: Math.max(identity.implicitHeight, 36)

    Row {
        id: identity
        anchors.left: parent.left
        anchors.right: controls.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        opacity: root.account.paused ? 0.65 : 1
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 10
            color: root.palette[root.account.avatarFill || "accentSoft"]
            Accessible.ignored: true
            PhIcon {
                anchors.centerIn: parent
                systemName: root.account.symbol || "person.crop.circle"
                size: 18
                color: root.palette[root.account.avatarInk || "selection"]
                palette: root.palette
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: identity.width - 48
            spacing: 3
            Row {
                spacing: 8
                width: parent.width
                VeltoText {
                    objectName: "accountTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (pausedChip.visible ? pausedChip.width + 8 : 0))
                    text: root.account.title || ""
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    palette: root.palette
                }
                Chip {
                    id: pausedChip
                    objectName: "accountPausedChip"
                    visible: root.account.paused === true
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.settings.integrations.off")
                    style: "outlined"
                    palette: root.palette
                }
            }
            VeltoText {
                objectName: "accountDetails"
                visible: (root.account.details || "") !== ""
                width: parent.width
                text: root.account.details || ""
                font: VeltoType.fixed(12.5, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            VeltoText {
                objectName: "accountReadFailed"
                visible: root.account.readFailed === true
                width: parent.width
                text: VeltoStrings.text("mac.settings.integrations.read_failed")
                font: VeltoType.fixed(12, VeltoType.Regular)
                color: root.palette.warningInk
                palette: root.palette
            }
        }
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        VeltoButton {
            objectName: "accountReconnect"
            visible: root.account.showsReconnect === true
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.integrations.reconnect")
            kind: VeltoButtons.Primary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: root.model.reconnect(root.account.id)
        }

        // A disabled switch gets no hover: the tooltip follows the item around it.
        Item {
            objectName: "accountSwitchHolder"
            visible: root.account.showsSwitch === true
            anchors.verticalCenter: parent.verticalCenter
            width: accountSwitch.implicitWidth
            height: accountSwitch.implicitHeight
            VeltoSwitch {
                id: accountSwitch
                objectName: "accountSwitch"
                isOn: root.account.switchOn === true
                enabled: root.account.switchEnabled === true
                colors: root.palette
                Accessible.name: root.account.switchLabel || ""
                Accessible.description: root.account.switchTooltip || ""
                onFlipped: on => root.model.setAccountOn(root.account.id, on)
            }
            HoverHandler { id: switchHover }
            VeltoIconTooltip {
                title: root.account.switchTooltip || ""
                active: title !== "" && switchHover.hovered
            }
        }

        VeltoDropdownMenu {
            id: menu
            objectName: "accountMenu"
            visible: root.account.showsMenu === true
            anchors.verticalCenter: parent.verticalCenter
            systemImage: "ellipsis"
            iconSize: 18
            accessibleName: root.account.menuLabel || ""
            kind: VeltoButtons.Quiet
            size: VeltoButtons.Compact
            color: root.palette.ink
            minWidth: 44
            palette: root.palette
            VeltoDropdownItem {
                objectName: "accountMenuReconnect"
                text: VeltoStrings.text("mac.settings.integrations.reconnect")
                systemImage: "arrow.clockwise"
                isEnabled: root.account.canReconnect === true
                onTriggered: root.model.reconnect(root.account.id)
            }
            Rectangle {
                width: parent ? parent.width : 0
                height: 1
                color: root.palette.hairline
                Accessible.ignored: true
            }
            VeltoDropdownItem {
                objectName: "accountMenuDisconnect"
                text: VeltoStrings.text("mac.settings.integrations.disconnect")
                systemImage: "trash"
                destructive: true
                Accessible.name: root.account.disconnectA11y || ""
                onTriggered: confirm.open()
            }
        }
    }

    VeltoDialog {
        id: confirm
        objectName: "accountDisconnectConfirm"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: root.account.dialogTitle || ""
        // The title is the service's text: plain, never markup.
        header: VeltoText {
            objectName: "accountDisconnectTitle"
            padding: 16
            bottomPadding: 0
            text: root.account.dialogTitle || ""
            font: VeltoType.fixed(15, VeltoType.Semibold)
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        width: 360
        VeltoText {
            objectName: "accountDisconnectMessage"
            width: parent ? parent.width : 300
            text: root.account.dialogMessage || ""
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            palette: root.palette
        }
        footer: Row {
            spacing: 10
            padding: 12
            layoutDirection: Qt.RightToLeft
            VeltoButton {
                objectName: "accountDisconnectConfirmButton"
                text: VeltoStrings.text("mac.settings.integrations.disconnect")
                kind: VeltoButtons.Destructive
                size: VeltoButtons.Compact
                palette: root.palette
                onClicked: {
                    confirm.close()
                    root.model.disconnect(root.account.id)
                }
            }
            VeltoButton {
                objectName: "accountDisconnectCancel"
                text: VeltoStrings.text("common.cancel")
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                palette: root.palette
                onClicked: confirm.close()
            }
        }
    }
}
