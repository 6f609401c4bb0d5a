import QtQuick
import Velto.Kit
import Velto.Settings

// The appearance row of the general page: the system's, light and dark choices as picture
// tiles sharing the row's width. A press stores the choice; the model applies it when it changes.
Item {
    id: root
    property AppearanceSettingsModel model: AppearanceSettingsModel {}
    property VeltoPalette palette: VeltoTheme.current

    objectName: "appearanceSettingsRow"
    width: parent ? parent.width : 600
    height: tiles.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.settings.appearance.title")

    Row {
        id: tiles
        width: root.width
        spacing: 16
        Repeater {
            model: root.model.options
            AppearanceTile {
                required property var modelData
                width: (tiles.width - 2 * tiles.spacing) / 3
                option: modelData.value
                title: modelData.title
                selected: root.model.appearance === modelData.value
                palette: root.palette
                onClicked: root.model.choose(modelData.value)
            }
        }
    }
}
