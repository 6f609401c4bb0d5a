import QtQuick
import Velto.Kit
import Velto.SpeechModels
import Velto.SpeechModels.Previews

// The readiness screen over the fixture's models in one scenario, centred on the backdrop.
Rectangle {
    id: root
    property string scenario: "ready"
    width: 640
    height: 760
    color: VeltoTheme.current.backdrop

    ModelsFixture { id: fixture }
    Component.onCompleted: {
        fixture.show(root.scenario)
        view.active = true
    }
    Loader {
        id: view
        active: false
        anchors.centerIn: parent
        sourceComponent: ReadinessView { model: fixture.readiness }
    }
}
