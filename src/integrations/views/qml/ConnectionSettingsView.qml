import QtQuick
import Velto.Kit
import Velto.Integrations

// The settings form of one connection: the group picker when the form has two groups or more,
// then one card per shown section, 10 apart.
Column {
    id: root
    property ConnectionSettingsModel model: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "connectionSettingsView"
    spacing: 10

    VeltoSegmentedControl {
        objectName: "connectionSettingsGroups"
        visible: root.model !== null && root.model.showsGroupPicker
        titles: root.model ? root.model.titles : []
        selection: root.model ? root.model.selection : -1
        accessibilityTitle: VeltoStrings.text("mac.settings.connection.group")
        palette: root.palette
        onSelected: index => root.model.selection = index
    }

    Repeater {
        model: root.model ? root.model.sectionKeys : []
        delegate: SectionSettingsView {
            required property string modelData
            objectName: "sectionSettingsView." + modelData
            width: root.width
            card: root.model.card(modelData)
            palette: root.palette
        }
    }
}
