import QtQuick
import Velto.Integrations
import Velto.Settings

// The connections page: the integrations list (carrying the tools anchor, where the calendars
// scroll to too); choosing an integration opens its detail in place of the page.
Column {
    id: root
    property SettingsPageModel model: SettingsEnvironment.page
    spacing: 28
    IntegrationsSettingsView {
        readonly property string settingsAnchor: "tools"
        width: parent.width
        scope: "all"
        page: root.model
    }
}
