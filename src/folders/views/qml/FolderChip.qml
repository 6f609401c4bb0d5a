import QtQuick
import Velto.Kit

// A fact of the folder page's header as a capsule (12-pt medium text, padding 10 × 5, hairline):
// a button with a 44-tall hit target and 12 more on each side when it acts, plain text otherwise.
Item {
    id: root
    property string text
    property string systemImage
    property bool acts: true
    property bool sunken: false
    property VeltoPalette palette: VeltoTheme.current
    signal clicked()

    implicitWidth: capsule.width + (root.acts ? 24 : 0)
    implicitHeight: root.acts ? Math.max(44, capsule.height) : capsule.height
    activeFocusOnTab: root.acts
    Accessible.role: root.acts ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.text
    Accessible.onPressAction: if (root.acts) root.clicked()
    Keys.onReturnPressed: if (root.acts) root.clicked()
    Keys.onSpacePressed: if (root.acts) root.clicked()

    Rectangle {
        id: capsule
        anchors.centerIn: parent
        width: content.implicitWidth + 20
        height: content.implicitHeight + 10
        radius: height / 2
        color: root.sunken ? root.palette.surfaceSecondary : root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
        opacity: hover.hovered && root.acts ? 0.85 : 1
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 5
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.systemImage.length > 0
                systemName: root.systemImage
                size: 12
                color: root.palette.inkSecondary
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font: VeltoType.fixed(12, VeltoType.Medium)
                color: root.palette.inkSecondary
                palette: root.palette
                Accessible.ignored: true
            }
        }
    }
    HoverHandler {
        id: hover
        enabled: root.acts
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: root.acts
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.clicked()
    }
}
