import QtQuick
import QtQuick.Controls
import Velto.Kit

// The readiness screen of the models' module (loaded by its resource URL, so that this module
// does not import it), centred in the window and scrolling when the window is shorter; shown
// until the user has continued once.
Item {
    id: page
    required property QtObject texts
    signal continued()
    implicitWidth: 640
    implicitHeight: 480

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, readiness.height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Loader {
            id: readiness
            objectName: "readinessView"
            x: Math.max(0, (parent.width - width) / 2)
            y: Math.max(0, (page.height - height) / 2)
            source: "qrc:/Velto/SpeechModels/ReadinessView.qml"
            onLoaded: item.continued.connect(page.continued)
        }
    }
}
