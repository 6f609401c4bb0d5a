import QtQuick
import Velto.Kit

// The prompts' card: white, corners of 16, a shadow of black at 12 % (radius 16, 6 down) and a
// 1-pt stroke of black at 8 %.
Item {
    id: root
    default property alias content: body.data
    implicitHeight: body.childrenRect.height

    VeltoRectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        glowRadius: 16
        spread: 0
        cornerRadius: 16 + 16
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "white"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
