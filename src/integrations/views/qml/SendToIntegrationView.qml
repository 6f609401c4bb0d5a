import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations

// The sheet that sends a meeting's recap or a text to a channel of a connected messaging app:
// the header, the connection picker (two or more connections), the channel picker with its help,
// the status line and the footer. Hosts load it by its URL and set meetingId (a recap) or text,
// or hand it a model; they close it on dismissed. Escape goes through the close button.
Rectangle {
    id: root
    property string meetingId
    property string text
    property SendToIntegrationModel model: null
    property VeltoPalette palette: VeltoTheme.current
    signal dismissed()

    objectName: "sendToIntegration"
    implicitWidth: 440
    implicitHeight: column.implicitHeight + 40
    width: implicitWidth
    height: implicitHeight
    color: root.palette.surface
    radius: 12
    focus: true
    Keys.onEscapePressed: closeButton.clicked()
    Accessible.role: Accessible.Dialog
    Accessible.name: root.model ? root.model.title : ""

    // A host that loads the sheet by URL sets meetingId or text once it is made: the model comes
    // with the first of them.
    function ensureModel() {
        if (root.model !== null) return
        if (root.meetingId !== "") root.model = IntegrationsEnvironment.sendRecap(root.meetingId, root)
        else if (root.text !== "") root.model = IntegrationsEnvironment.sendText(root.text, root)
    }
    Component.onCompleted: root.ensureModel()
    onMeetingIdChanged: root.ensureModel()
    onTextChanged: root.ensureModel()

    Connections {
        target: root.model
        function onCloseRequested() { root.dismissed() }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            VeltoText {
                objectName: "sendTitle"
                width: parent.width
                text: root.model ? root.model.title : ""
                font: VeltoType.style("headline")
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            VeltoText {
                objectName: "sendDescription"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.model ? root.model.description : ""
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }

        Row {
            objectName: "sendNothingConnected"
            visible: root.model !== null && !root.model.hasTarget
            spacing: 6
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.model ? root.model.nothingConnectedText : ""
                color: root.palette.inkSecondary
                palette: root.palette
            }
            VeltoButton {
                objectName: "sendOpenSettings"
                anchors.verticalCenter: parent.verticalCenter
                kind: VeltoButtons.Link
                size: VeltoButtons.Regular
                minWidth: 44
                color: root.palette.accentInk
                text: root.model ? root.model.openSettingsTitle : ""
                palette: root.palette
                onClicked: root.model.openSettings()
            }
        }

        VeltoDropdownMenu {
            id: through
            objectName: "sendThrough"
            visible: root.model !== null && root.model.hasTarget && root.model.showsConnectionPicker
            readonly property var targets: root.model ? root.model.targets : []
            title: root.model && root.model.targetIndex >= 0 && through.targets.length > root.model.targetIndex
                   ? through.targets[root.model.targetIndex].label : ""
            accessibleName: root.model ? root.model.throughTitle : ""
            systemImage: "chevron.down"
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Regular
            isEnabled: root.model !== null && root.model.connectionPickerEnabled
            palette: root.palette
            Repeater {
                model: through.targets
                delegate: VeltoDropdownItem {
                    required property var modelData
                    objectName: "sendThrough." + modelData.id
                    text: modelData.label
                    systemImage: root.model && modelData.id === root.model.targetId ? "checkmark" : ""
                    onTriggered: root.model.select(modelData.id)
                }
            }
        }

        Column {
            objectName: "sendChannelRow"
            visible: root.model !== null && root.model.hasTarget
            width: parent.width
            spacing: 4
            VeltoText {
                text: root.model ? root.model.toTitle : ""
                palette: root.palette
            }
            RemotePickerView {
                objectName: "sendChannelPicker"
                width: parent.width
                model: root.model ? root.model.picker : null
                enabled: root.model !== null && root.model.channelPickerEnabled
                palette: root.palette
            }
            VeltoText {
                objectName: "sendHelp"
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: root.model ? root.model.help : ""
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }

        Row {
            objectName: "sendStatus"
            visible: root.model !== null && root.model.hasTarget && root.model.statusKind !== "none"
            width: parent.width
            spacing: 8
            readonly property bool orange: root.model !== null
                                           && (root.model.statusKind === "problem" || root.model.statusKind === "failed")
            VeltoText {
                objectName: "sendStatusText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - (openIn.visible ? openIn.width + 8 : 0))
                wrapMode: Text.Wrap
                text: root.model ? root.model.statusText : ""
                font: VeltoType.style("callout")
                color: parent.orange ? root.palette.warningInk
                                     : root.model && root.model.statusKind === "pending" ? root.palette.inkSecondary
                                                                                          : root.palette.ink
                palette: root.palette
            }
            VeltoButton {
                id: openIn
                objectName: "sendOpenIn"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                kind: VeltoButtons.Link
                size: VeltoButtons.Regular
                minWidth: 44
                text: root.model ? root.model.openInTitle : ""
                palette: root.palette
                onClicked: root.model.openResult()
            }
        }

        Row {
            objectName: "sendFooter"
            anchors.right: parent.right
            spacing: 8
            VeltoSecondaryButton {
                id: closeButton
                objectName: "sendClose"
                size: VeltoButtons.Regular
                minWidth: 44
                color: root.palette.ink
                text: root.model ? root.model.closeTitle : VeltoStrings.text("common.cancel")
                palette: root.palette
                onClicked: {
                    if (root.model) root.model.close()
                    else root.dismissed()
                }
            }
            VeltoProminentButton {
                objectName: "sendButton"
                visible: root.model !== null && root.model.showsSend
                size: VeltoButtons.Regular
                minWidth: 44
                text: root.model ? root.model.sendTitle : ""
                isEnabled: root.model !== null && root.model.sendEnabled
                palette: root.palette
                onClicked: root.model.send()
            }
        }
    }
}
