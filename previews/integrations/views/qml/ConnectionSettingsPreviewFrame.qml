import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// The sample connection's settings form on the settings window's background.
Rectangle {
    id: root
    property string setup: "clean"
    color: VeltoTheme.current.background
    ConnectionSettingsSample {
        id: sample
        setup: root.setup
    }
    ConnectionSettingsView {
        x: 24
        y: 24
        width: root.width - 48
        model: sample.model
    }
}
