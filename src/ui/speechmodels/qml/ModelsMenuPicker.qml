import QtQuick
import Velto.Kit

// A menu picker over {code, name} items: the trigger shows the selected item's name, the panel
// lists every item with a check beside the selected one; choosing one emits chosen(code).
VeltoDropdownMenu {
    id: root
    property var items: []
    property string selected
    property string label
    signal chosen(string code)

    readonly property string selectedName: {
        for (let i = 0; i < root.items.length; ++i)
            if (root.items[i].code === root.selected) return root.items[i].name
        return root.selected.toUpperCase()
    }
    title: root.selectedName
    accessibleName: root.label
    // A combo box named by the chosen item, its label as the description.
    picker: true
    accessibleValue: root.selectedName
    accessibleDescription: root.label
    systemImage: "chevron.down"
    kind: VeltoButtons.Secondary
    size: VeltoButtons.Regular
    Repeater {
        model: root.items
        VeltoDropdownItem {
            required property var modelData
            objectName: "pickerItem." + modelData.code
            text: modelData.name
            systemImage: modelData.code === root.selected ? "checkmark" : ""
            checkable: true
            exclusive: true
            checked: modelData.code === root.selected
            onTriggered: root.chosen(modelData.code)
        }
    }
}
