import QtQuick
import Velto.Kit

// A settings row that picks one of a few choices: a pop-up menu (secondary, compact) showing the
// chosen title with a chevron, its items ticked for the chosen one, and under it an optional note
// (secondary ink, or danger ink for a failure). Each choice is { value, title, name }, the name
// completing the item's object name.
Column {
    id: root
    property var choices: []
    property string selection
    property string selectionTitle
    property string accessibleName
    property bool choosable: true
    property string menuName: "settingsChoiceMenu"
    property string itemName: "settingsChoiceItem"
    property string note
    property bool noteIsFailure: false
    property string noteName: "settingsChoiceNote"
    property VeltoPalette palette: VeltoTheme.current
    signal chosen(string value)

    width: parent ? parent.width : 400
    spacing: 8

    VeltoDropdownMenu {
        id: menu
        objectName: root.menuName
        title: root.selectionTitle
        accessibleName: root.accessibleName
        // A combo box named by the current choice, its label as the description: a screen reader
        // says "English" as it reaches the row.
        picker: true
        accessibleValue: root.selectionTitle
        accessibleDescription: root.accessibleName
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Compact
        isEnabled: root.choosable
        palette: root.palette
        label: Component {
            Row {
                spacing: 6
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.selectionTitle
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    palette: root.palette
                    Accessible.ignored: true
                }
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "chevron.down"
                    size: 10
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }

        Repeater {
            model: root.choices
            VeltoDropdownItem {
                required property var modelData
                objectName: root.itemName + "." + modelData.name
                dropdown: menu
                text: modelData.title
                systemImage: root.selection === modelData.value ? "checkmark" : ""
                checkable: true
                exclusive: true
                checked: root.selection === modelData.value
                onTriggered: root.chosen(modelData.value)
            }
        }
    }

    VeltoText {
        objectName: root.noteName
        visible: root.note.length > 0
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.note
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.noteIsFailure ? root.palette.dangerInk : root.palette.inkSecondary
        palette: root.palette
    }
}
