import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// The connections page over the demo catalogue, on the settings window's background.
Rectangle {
    id: root
    property string setup: "connected"
    color: VeltoTheme.current.background
    IntegrationsSample {
        id: sample
        setup: root.setup
    }
    QtObject {
        id: page
        property string integration
    }
    IntegrationsSettingsView {
        x: 24
        y: 24
        width: root.width - 48
        model: sample.model
        page: page
    }
}
