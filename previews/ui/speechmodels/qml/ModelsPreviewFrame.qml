import QtQuick
import Velto.Kit
import Velto.SpeechModels
import Velto.SpeechModels.Previews

// The transcription settings over the fixture's models in one scenario, on the settings backdrop.
Rectangle {
    id: root
    property string scenario: "cloud"
    width: 760
    height: 900
    color: VeltoTheme.current.surfaceSunken

    ModelsFixture { id: fixture }
    Component.onCompleted: {
        fixture.show(root.scenario)
        view.active = true
    }
    Loader {
        id: view
        active: false
        x: 40
        y: 32
        width: root.width - 80
        sourceComponent: ModelsSettingsView { model: fixture.settings }
    }
}
