import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations

// One field of a settings section: a switch row for a toggle that is not remote, else the label
// (with the required marker), the control its kind asks for and the help text; the "required"
// message under a missing field. Every edit goes straight to the card's draft; a disabled row
// takes no input.
Column {
    id: root
    // The card and one of its rows (SectionSettingsModel.rows).
    property SectionSettingsModel card: null
    property var row: ({})
    property VeltoPalette palette: VeltoTheme.current
    readonly property string key: root.row.key || ""
    readonly property string control: root.row.control || ""

    objectName: "fieldView." + root.key
    spacing: 6
    enabled: !root.row.disabled
    opacity: root.enabled ? 1 : 0.5

    // The switch row.
    Item {
        objectName: "fieldSwitchRow"
        visible: root.control === "switch"
        width: parent.width
        height: visible ? Math.max(switchLabels.implicitHeight, fieldSwitch.implicitHeight) : 0
        Column {
            id: switchLabels
            width: parent.width - fieldSwitch.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VeltoText {
                width: parent.width
                text: root.row.label || ""
                wrapMode: Text.Wrap
                font: VeltoType.fixed(13, VeltoType.Medium)
                color: root.palette.ink
                palette: root.palette
            }
            VeltoText {
                visible: (root.row.help || "") !== ""
                width: parent.width
                text: root.row.help || ""
                wrapMode: Text.Wrap
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoSwitch {
            id: fieldSwitch
            objectName: "fieldSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            isOn: root.row.on === true
            colors: root.palette
            Accessible.name: root.row.label || ""
            onFlipped: on => root.card.setToggle(root.key, on)
        }
    }

    // The stacked row: label and required marker, the control, the help.
    Row {
        objectName: "fieldLabelRow"
        visible: root.control !== "switch"
        spacing: 6
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.label || ""
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            palette: root.palette
        }
        VeltoText {
            objectName: "fieldRequiredMarker"
            visible: root.row.required === true
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.connection.required")
            font: VeltoType.fixed(11.5, VeltoType.Medium)
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }

    VeltoText {
        objectName: "fieldSummary"
        visible: root.control === "summary"
        width: parent.width
        wrapMode: Text.Wrap
        text: (root.row.summary || "") !== "" ? root.row.summary : VeltoStrings.text("mac.settings.remote_picker.none_chosen")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    Loader {
        objectName: "fieldPickerHolder"
        active: root.control === "remote" && root.card !== null
        visible: active
        width: parent.width
        sourceComponent: RemotePickerView {
            width: root.width
            model: root.card.picker(root.key)
            palette: root.palette
        }
    }

    VeltoDropdownMenu {
        id: choice
        objectName: "fieldChoice"
        visible: root.control === "choice"
        readonly property var items: root.row.choices || []
        readonly property var selected: {
            const tag = root.row.selectedTag || ""
            for (let i = 0; i < choice.items.length; ++i)
                if (choice.items[i].tag === tag) return choice.items[i]
            return null
        }
        title: choice.selected ? choice.selected.label : "\u2014"
        accessibleName: root.row.label || ""
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Compact
        isEnabled: root.enabled
        palette: root.palette
        Repeater {
            model: choice.items
            delegate: VeltoDropdownItem {
                required property var modelData
                objectName: "fieldChoiceItem." + (modelData.tag === "" ? "none" : modelData.tag)
                text: modelData.label
                systemImage: choice.selected && choice.selected.tag === modelData.tag ? "checkmark" : ""
                onTriggered: root.card.chooseTag(root.key, modelData.tag)
            }
        }
    }

    Column {
        objectName: "fieldCheckboxes"
        visible: root.control === "checkboxes"
        spacing: 4
        Repeater {
            model: root.control === "checkboxes" ? root.row.choices : []
            delegate: Row {
                id: box
                required property var modelData
                // The em dash belongs to the pop-up only.
                visible: box.modelData.tag !== ""
                readonly property bool ticked: (root.row.ticked || []).indexOf(box.modelData.tag) >= 0
                objectName: "fieldCheckbox." + box.modelData.tag
                spacing: 8
                activeFocusOnTab: root.enabled
                Accessible.role: Accessible.CheckBox
                Accessible.name: box.modelData.label
                Accessible.checkable: true
                Accessible.checked: box.ticked
                Accessible.onToggleAction: box.flip()
                Accessible.onPressAction: box.flip()
                Keys.onSpacePressed: box.flip()
                function flip() { if (root.enabled) root.card.setTicked(root.key, box.modelData.tag, !box.ticked) }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 4
                    color: box.ticked ? root.palette.accent : root.palette.surface
                    border.color: box.ticked ? root.palette.accent : root.palette.hairlineStrong
                    border.width: 1
                    PhIcon {
                        anchors.centerIn: parent
                        visible: box.ticked
                        systemName: "checkmark"
                        size: 11
                        color: "white"
                    }
                }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: box.modelData.label
                    color: root.palette.ink
                    palette: root.palette
                    Accessible.ignored: true
                }
                TapHandler { onTapped: box.flip() }
            }
        }
    }

    Rectangle {
        visible: root.control === "text"
        width: Math.min(340, parent.width)
        height: visible ? 34 : 0
        radius: 8
        color: Qt.rgba(root.palette.surfaceSecondary.r, root.palette.surfaceSecondary.g, root.palette.surfaceSecondary.b, 0.65)
        border.color: root.palette.hairline
        border.width: 1
        TextField {
            id: textField
            objectName: "fieldText"
            anchors.fill: parent
            leftPadding: 10
            rightPadding: 10
            background: null
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.ink
            placeholderText: root.row.label || ""
            placeholderTextColor: root.palette.inkTertiary
            text: root.row.text || ""
            onTextEdited: root.card.setText(root.key, textField.text)
            Accessible.name: root.row.label || ""
        }
    }

    VeltoText {
        objectName: "fieldHelp"
        visible: root.control !== "switch" && (root.row.help || "") !== ""
        width: parent.width
        text: root.row.help || ""
        wrapMode: Text.Wrap
        font: VeltoType.fixed(12.5, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }

    VeltoText {
        objectName: "fieldMissing"
        visible: root.row.missing === true
        text: VeltoStrings.text("mac.settings.connection.required")
        font: VeltoType.fixed(12.5, VeltoType.Regular)
        color: root.palette.warningInk
        palette: root.palette
    }
}
