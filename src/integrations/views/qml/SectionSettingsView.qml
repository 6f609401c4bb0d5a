import QtQuick
import Velto.Kit
import Velto.Integrations

// The card of one settings section: its title and description, a row per visible field with a
// divider between, the last failed save's text, and while there are changes the footer with the
// fill-required note, Undo and Save.
Rectangle {
    id: root
    property SectionSettingsModel card: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "sectionSettingsView"
    implicitHeight: stack.implicitHeight + 36
    radius: 12
    color: root.palette.surface
    border.width: 1
    border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline

    Column {
        id: stack
        x: 18
        y: 18
        width: root.width - 36
        spacing: 14

        Column {
            objectName: "sectionHeader"
            width: parent.width
            spacing: 4
            VeltoText {
                width: parent.width
                text: root.card ? root.card.title : ""
                wrapMode: Text.Wrap
                font: VeltoType.relative(15, VeltoType.Semibold, "headline")
                color: root.palette.ink
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            VeltoText {
                visible: text !== ""
                width: parent.width
                text: root.card ? root.card.description : ""
                wrapMode: Text.Wrap
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }

        SettingsDivider {
            visible: root.card !== null && root.card.rowKeys.length > 0
            palette: root.palette
        }

        Repeater {
            model: root.card ? root.card.rowKeys : []
            delegate: Column {
                id: fieldRow
                required property string modelData
                readonly property var row: root.card ? root.card.rowsByKey[fieldRow.modelData] || ({}) : ({})
                width: stack.width
                spacing: 14
                SettingsDivider {
                    visible: fieldRow.row.divider === true
                    palette: root.palette
                }
                FieldView {
                    visible: fieldRow.row.control !== "info"
                    width: parent.width
                    card: root.card
                    row: fieldRow.row
                    palette: root.palette
                }
                InfoFieldView {
                    visible: fieldRow.row.control === "info"
                    width: parent.width
                    card: root.card
                    row: fieldRow.row
                    palette: root.palette
                }
            }
        }

        VeltoText {
            objectName: "sectionProblem"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: root.card ? root.card.problem : ""
            color: root.palette.warningInk
            palette: root.palette
        }

        SettingsDivider {
            visible: root.card !== null && root.card.showsFooter
            palette: root.palette
        }

        Item {
            objectName: "sectionFooter"
            visible: root.card !== null && root.card.showsFooter
            width: parent.width
            height: visible ? Math.max(undo.implicitHeight, fillRequired.implicitHeight) : 0
            VeltoText {
                id: fillRequired
                objectName: "sectionFillRequired"
                visible: root.card !== null && root.card.showsFillRequired
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.settings.connection.fill_required")
                font: VeltoType.fixed(12.5, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                VeltoButton {
                    id: undo
                    objectName: "sectionUndo"
                    text: VeltoStrings.text("common.undo")
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.card.undo()
                }
                VeltoButton {
                    objectName: "sectionSave"
                    text: root.card ? root.card.saveTitle : ""
                    kind: VeltoButtons.Primary
                    size: VeltoButtons.Compact
                    minWidth: 44
                    isEnabled: root.card !== null && root.card.canSave
                    palette: root.palette
                    onClicked: root.card.save()
                }
            }
        }
    }
}
