import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// The send-to sheet over the sample's scripted connections in one of its states.
Rectangle {
    id: root
    property string setup: "ready"
    color: VeltoTheme.current.background
    SendToIntegrationSample {
        id: sample
        setup: root.setup
    }
    SendToIntegrationView {
        x: 24
        y: 24
        model: sample.model
    }
}
