import QtQuick
import Velto.Kit

// The card of a meeting in lists: the caller's content padded 16 × 13, full width, surface at 76 %
// with a hairline, lifting on hover (full surface, strong hairline, a deeper shadow and half a point
// up, the lift not under reduce motion) over 0.14 s. A disabled card never lifts.
Item {
    id: root
    default property alias content: holder.data
    property bool isEnabled: true
    property string accessibleName
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool lifted: hover.hovered && root.isEnabled
    readonly property bool still: AccessibilitySettings.reduceMotion

    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibleName
    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 26

    Item {
        id: card
        objectName: "meetingCard"
        anchors.fill: parent
        anchors.topMargin: root.lifted && !root.still ? -0.5 : 0
        anchors.bottomMargin: root.lifted && !root.still ? 0.5 : 0
        Behavior on anchors.topMargin { enabled: !root.still; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        Behavior on anchors.bottomMargin { enabled: !root.still; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }

        // The two shadows, each a pre-rendered image: black at 5.5 %, radius 8, 2 down when lifted;
        // black at 1.8 %, radius 3, 1 down at rest. Lifting cross-fades them.
        VeltoShadow {
            objectName: "meetingCardShadowLifted"
            anchors.fill: parent
            cornerRadius: 12
            blurRadius: 8
            offsetY: 2
            color: Qt.rgba(0, 0, 0, 0.055)
            opacity: root.lifted ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
        VeltoShadow {
            objectName: "meetingCardShadowResting"
            anchors.fill: parent
            cornerRadius: 12
            blurRadius: 3
            offsetY: 1
            color: Qt.rgba(0, 0, 0, 0.018)
            opacity: root.lifted ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
        Rectangle {
            objectName: "meetingCardFill"
            anchors.fill: parent
            radius: 12
            color: root.lifted ? root.palette.surface : Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.76)
            border.width: 1
            border.color: root.lifted ? root.palette.hairlineStrong
                                      : Qt.rgba(root.palette.hairline.r, root.palette.hairline.g, root.palette.hairline.b, root.palette.hairline.a * 0.85)
            Behavior on color { enabled: !root.still; ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
        }
        Item {
            id: holder
            x: 16
            y: 13
            width: card.width - 32
            height: card.height - 26
        }
    }
    HoverHandler { id: hover }
}
