import QtQuick
import Velto.Kit

// A card's square icon: the symbol over a small mark in its tint, on the state's gradient with a
// border. Decorative: hidden from accessibility.
Item {
    id: root
    // 0 microphone, 1 system audio, 2 accessibility, 3 screen recording.
    property int kind: 0
    // tint, top, bottom, border and shadow colours from the review model.
    property var colors: ({})
    readonly property var symbols: ["mic", "speaker.wave.2", "accessibility", "rectangle.on.rectangle"]

    implicitWidth: 44
    implicitHeight: 44
    Accessible.ignored: true

    Rectangle {
        // The shadow below the active tile.
        visible: root.colors.shadow !== undefined && root.colors.shadow.a > 0
        x: 0
        y: 2
        width: parent.width
        height: parent.height
        radius: 12
        color: root.colors.shadow !== undefined ? root.colors.shadow : "transparent"
    }
    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 12
        border.width: 1
        border.color: root.colors.border !== undefined ? root.colors.border : "transparent"
        gradient: Gradient {
            GradientStop { position: 0; color: root.colors.top !== undefined ? root.colors.top : "transparent" }
            GradientStop { position: 1; color: root.colors.bottom !== undefined ? root.colors.bottom : "transparent" }
        }
        // The mark behind the symbol.
        Rectangle {
            readonly property color tint: root.colors.tint !== undefined ? root.colors.tint : "transparent"
            color: Qt.rgba(tint.r, tint.g, tint.b, root.kind === 2 ? 0.13 : 0.16)
            width: [12, 18, 22, 14][root.kind]
            height: [20, 14, 22, 10][root.kind]
            radius: root.kind === 2 ? width / 2 : root.kind === 0 ? width / 2 : 4
            x: (parent.width - width) / 2 + [0, -3, 0, -4][root.kind]
            y: (parent.height - height) / 2 + [-3, 0, 0, 4][root.kind]
        }
        PhIcon {
            anchors.centerIn: parent
            size: 22
            systemName: root.symbols[root.kind]
            color: root.colors.tint !== undefined ? root.colors.tint : "black"
        }
    }
}
