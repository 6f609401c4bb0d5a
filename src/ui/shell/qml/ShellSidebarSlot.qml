import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The sidebar's place: the settings sidebar while Settings shows, the section sidebar otherwise.
// Where the application carries no settings module, plain rows stand in for its sidebar.
Item {
    id: root
    required property ShellController controller
    property VeltoPalette colors: VeltoTheme.current
    readonly property bool inSettings: controller.selection === "Settings"
    readonly property bool collapsed: controller.sidebarCollapsed && !inSettings
    readonly property string settingsSidebarUrl: controller.pageUrl("SettingsSidebar")
    objectName: "shellSidebar"
    clip: true

    Column {
        objectName: "settingsSidebar"
        visible: root.inSettings && root.settingsSidebarUrl.length === 0
        x: 8
        width: root.width - 16
        spacing: 2
        ShellBackButton {
            objectName: "settingsBackButton"
            width: parent.width
            fillsRow: true
            escapeEnabled: root.inSettings
            destination: root.controller.lastSectionTitle
            colors: root.colors
            onTriggered: root.controller.returnFromSettings()
        }
        Repeater {
            model: root.controller.settingsCategories
            delegate: ItemDelegate {
                required property string modelData
                objectName: "settingsCategory." + modelData
                width: parent.width
                height: 32
                text: modelData
                highlighted: root.controller.settingsCategory === modelData
                Accessible.name: modelData
                onClicked: root.controller.settingsCategory = modelData
            }
        }
    }

    Loader {
        objectName: "settingsSidebarLoader"
        anchors.fill: parent
        active: root.inSettings && root.settingsSidebarUrl.length > 0
        visible: active
        source: active ? root.settingsSidebarUrl : ""
        onLoaded: item.palette = Qt.binding(() => root.colors)
    }

    // The section sidebar, once the application has made its model.
    Loader {
        objectName: "sectionSidebar"
        anchors.fill: parent
        active: !root.inSettings && root.controller.sidebar !== null
        visible: active
        sourceComponent: SidebarView {
            model: root.controller.sidebar
            palette: root.colors
        }
    }
}
