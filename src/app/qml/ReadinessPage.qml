import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Models

// The readiness screen, centred in the window (scrolling when the window is shorter), shown until
// the user has continued once.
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
        MacReadinessView {
            id: readiness
            x: Math.max(0, (parent.width - width) / 2)
            y: Math.max(0, (page.height - height) / 2)
            onContinued: page.continued()
        }
    }
}
