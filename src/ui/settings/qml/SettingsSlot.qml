import QtQuick
import Velto.Kit
import Velto.Settings

// The place of a view that another folder's module provides (by its module path and file name):
// the view when the application carries it, else a stand-in naming it. A whole page that stands
// for an anchor gives that anchor, so a focus scrolls to it.
Item {
    id: root
    required property string module
    required property string name
    property string settingsAnchor
    // Given to the view when it loads (the stand-in names them).
    property var properties: ({})
    property VeltoPalette palette: VeltoTheme.current
    readonly property string url: SettingsEnvironment.viewUrl(root.module, root.name)

    objectName: "settingsSlot." + root.name
    width: parent ? parent.width : 200
    height: loader.item ? loader.item.height : 0
    Loader {
        id: loader
        width: root.width
        sourceComponent: root.url.length > 0 ? undefined : standIn
        Component.onCompleted: if (root.url.length > 0) loader.setSource(root.url, root.properties)
    }
    Component {
        id: standIn
        SettingsStandIn {
            readonly property var shown: Object.keys(root.properties).map(k => String(root.properties[k]))
            name: shown.length > 0 ? root.name + " · " + shown.join(" · ") : root.name
            palette: root.palette
            width: root.width
        }
    }
}
