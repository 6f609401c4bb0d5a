import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// A connection's page over the sample catalogue, on the settings window's background.
Rectangle {
    id: root
    property string setup: "working"
    property string tab: "general"
    color: VeltoTheme.current.background
    IntegrationDetailSample {
        id: sample
        setup: root.setup
        Component.onCompleted: sample.model.view = root.tab
    }
    QtObject {
        id: page
        property string title: "Connections"
        function closeIntegration() {}
    }
    IntegrationDetailView {
        x: 36
        y: 24
        width: root.width - 72
        page: page
        model: sample.model
    }
}
