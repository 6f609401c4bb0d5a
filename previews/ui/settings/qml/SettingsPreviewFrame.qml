import QtQuick
import Velto.Kit
import Velto.Settings
import Velto.Settings.Previews

// The settings section as the main window shows it: the sidebar beside the page, over the
// fixture's models, at a category, with a query typed or an anchor focused.
Rectangle {
    id: root
    property string category: "account"
    property string query
    property string focusAnchor
    property bool attention: false
    width: 1180
    height: 760
    color: VeltoTheme.current.surfaceSunken

    SettingsFixture { id: fixture }

    Component.onCompleted: {
        fixture.needsAttention(root.attention, root.attention, root.attention, root.attention)
        fixture.show(root.category)
        fixture.sidebar.query = root.query
        fixture.install()
        pageLoader.active = true
        if (root.focusAnchor.length > 0) fixture.focus(root.focusAnchor)
    }

    SettingsSidebar {
        objectName: "previewSidebar"
        width: 250
        height: parent.height
        model: fixture.sidebar
    }
    Loader {
        id: pageLoader
        active: false
        x: 250
        width: parent.width - 250
        height: parent.height
        sourceComponent: SettingsPage { model: fixture.page }
    }
}
