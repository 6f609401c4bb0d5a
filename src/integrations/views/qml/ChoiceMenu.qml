import QtQuick
import Velto.Kit
import Velto.Integrations

// One destination out of a list of choices: nothing for none, a direct button (and the step that
// would make the choice usable) for one, a dropdown of rows for two or more. The host's model
// (ChoiceMenuModel) holds the inputs and takes the presses, which go to the host's pick and act.
// ChoiceMenu.Empty explains an empty list and offers its step; ChoiceMenu.Unavailable explains why
// the only choice cannot be used.
Item {
    id: root
    property ChoiceMenuModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property string shape: root.model ? root.model.shape : "none"

    objectName: "choiceMenu"
    visible: root.shape !== "none"
    implicitWidth: root.shape === "single" ? single.implicitWidth : root.shape === "menu" ? menu.implicitWidth : 0
    implicitHeight: root.shape === "single" ? single.implicitHeight : root.shape === "menu" ? menu.implicitHeight : 0

    Row {
        id: single
        objectName: "choiceSingle"
        visible: root.shape === "single"
        spacing: 8
        VeltoProminentButton {
            objectName: "choicePick"
            anchors.verticalCenter: parent.verticalCenter
            size: VeltoButtons.Regular
            minWidth: 44
            text: root.model ? root.model.singleTitle : ""
            isEnabled: root.model !== null && root.model.singleEnabled
            palette: root.palette
            onClicked: root.model.pressSingle()
        }
        VeltoSecondaryButton {
            objectName: "choiceAct"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            size: VeltoButtons.Regular
            minWidth: 44
            color: root.palette.ink
            text: root.model ? root.model.singleActionLabel : ""
            palette: root.palette
            onClicked: root.model.pressSingleAction()
        }
    }

    VeltoDropdownMenu {
        id: menu
        objectName: "choiceDropdown"
        visible: root.shape === "menu"
        title: root.model ? root.model.several : ""
        systemImage: "chevron.down"
        kind: VeltoButtons.Primary
        size: VeltoButtons.Regular
        minWidth: 44
        isEnabled: root.model !== null && root.model.menuEnabled
        palette: root.palette
        Repeater {
            model: root.model && root.shape === "menu" ? root.model.rows : []
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "choiceRow." + modelData.id
                width: parent ? parent.width : entry.implicitWidth + 24
                implicitWidth: entry.implicitWidth + 24
                implicitHeight: entry.implicitHeight + 8 + 12
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.title
                Accessible.onPressAction: row.activate()
                function activate() {
                    if (!row.modelData.enabled) return
                    menu.close()
                    root.model.pressRow(row.index)
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: 6
                    color: hover.hovered && row.modelData.enabled ? root.palette.surfaceSecondary : "transparent"
                }
                HoverHandler { id: hover }
                TapHandler { onTapped: row.activate() }
                Column {
                    id: entry
                    x: 12
                    y: 10
                    width: row.width - 24
                    spacing: 2
                    VeltoText {
                        width: parent.width
                        text: row.modelData.title
                        color: row.modelData.available ? root.palette.ink : root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        visible: text !== ""
                        width: parent.width
                        text: row.modelData.detail
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.modelData.message
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "choiceRowAction"
                        visible: text !== ""
                        width: parent.width
                        text: row.modelData.actionLabel
                        font: VeltoType.style("caption", VeltoType.Medium)
                        color: root.palette.accentInk
                        palette: root.palette
                    }
                }
            }
        }
    }

    // Why a list is empty ({"message", "actionLabel"} of ChoiceMenuModel.emptyRow), and its step.
    component Empty: Column {
        id: empty
        property var row: ({})
        property bool busy: false
        property VeltoPalette palette: VeltoTheme.current
        signal act()
        objectName: "choiceMenuEmpty"
        spacing: 6
        visible: (empty.row.message || "") !== "" || (empty.row.actionLabel || "") !== ""
        VeltoText {
            visible: text !== ""
            width: Math.min(implicitWidth, 420)
            wrapMode: Text.Wrap
            text: empty.row.message || ""
            font: VeltoType.style("caption")
            color: empty.palette.inkSecondary
            palette: empty.palette
        }
        VeltoSecondaryButton {
            objectName: "choiceMenuEmptyAct"
            visible: text !== ""
            size: VeltoButtons.Regular
            minWidth: 44
            color: empty.palette.ink
            text: empty.row.actionLabel || ""
            isEnabled: !empty.busy
            palette: empty.palette
            onClicked: empty.act()
        }
    }

    // Why the only choice cannot be used: its message, else nothing.
    component Unavailable: VeltoText {
        property ChoiceMenuModel model: null
        objectName: "choiceMenuUnavailable"
        visible: text !== ""
        wrapMode: Text.Wrap
        text: model ? model.unavailableMessage : ""
        font: VeltoType.style("caption")
        color: palette.inkSecondary
    }
}
