import QtQuick
import Velto.Kit
import Velto.Integrations

// One feature of the integration: its scope chip, the single account's switch or the connected
// mark, its title and description, and a switch per switchable account when there are several.
Rectangle {
    id: root
    property IntegrationDetailModel model: null
    // One of the model's features.
    property var feature: ({})
    property VeltoPalette palette: VeltoTheme.current
    readonly property var headerSwitch: root.feature.headerSwitch || null
    readonly property var rows: root.feature.rows || []

    objectName: "featureCard." + (root.feature.key || "")
    implicitHeight: stack.implicitHeight + 32
    radius: 12
    color: root.palette.surface
    border.width: 1
    border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline

    component GateSwitch: VeltoSwitch {
        property var gate: ({})
        isOn: gate.on === true
        enabled: gate.enabled === true
        colors: root.palette
        Accessible.name: gate.label || ""
        onFlipped: on => root.model.setFeatureOn(root.feature.key, gate.connectionId, on)
    }

    Column {
        id: stack
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(scopeChip.height, headerGate.visible ? headerGate.height : 0, mark.visible ? mark.height : 0)
            Chip {
                id: scopeChip
                objectName: "featureScope"
                anchors.verticalCenter: parent.verticalCenter
                text: root.feature.chipText || ""
                style: root.feature.chipStyle || "quiet"
                palette: root.palette
            }
            GateSwitch {
                id: headerGate
                objectName: "featureHeaderSwitch"
                visible: root.headerSwitch !== null
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                gate: root.headerSwitch || ({})
            }
            Row {
                id: mark
                objectName: "featureConnectedMark"
                visible: root.feature.showsMark === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "checkmark.circle.fill"
                    size: 13
                    color: root.palette.selection
                    palette: root.palette
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.settings.integrations.connected")
                    font: VeltoType.fixed(11.5, VeltoType.Medium)
                    color: root.palette.selection
                    palette: root.palette
                }
            }
        }

        Column {
            width: parent.width
            spacing: 4
            VeltoText {
                width: parent.width
                text: root.feature.title || ""
                wrapMode: Text.Wrap
                font: VeltoType.relative(15, VeltoType.Semibold, "headline")
                palette: root.palette
            }
            VeltoText {
                width: parent.width
                text: root.feature.description || ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }

        VeltoText {
            objectName: "featureMessage"
            visible: text !== ""
            width: parent.width
            text: root.feature.message || ""
            wrapMode: Text.Wrap
            font: VeltoType.fixed(12, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }

        SettingsDivider {
            objectName: "featureDivider"
            visible: root.rows.length > 0
            palette: root.palette
        }
        Repeater {
            model: root.rows
            delegate: Item {
                id: gateRow
                required property var modelData
                objectName: "featureRow." + gateRow.modelData.connectionId
                width: stack.width
                height: Math.max(rowTexts.implicitHeight, rowSwitch.implicitHeight)
                Column {
                    id: rowTexts
                    anchors.left: parent.left
                    anchors.right: rowSwitch.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VeltoText {
                        width: parent.width
                        text: gateRow.modelData.accountName
                        font: VeltoType.fixed(12.5, VeltoType.Medium)
                        palette: root.palette
                    }
                    VeltoText {
                        visible: text !== ""
                        width: parent.width
                        text: gateRow.modelData.message
                        wrapMode: Text.Wrap
                        font: VeltoType.fixed(12, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                GateSwitch {
                    id: rowSwitch
                    objectName: "featureRowSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    gate: gateRow.modelData
                }
            }
        }
    }
}
