import QtQuick
import QtQuick.Controls
import Velto.Kit

// A small borderless text button of the series lines: caption text in the accent ink, 12 more on
// each side and at least 44 tall, the whole rectangle clickable, the pointing hand on hover, and
// its help as a tooltip. Disabled, it dims and takes no click.
Item {
    id: root
    property string text
    property string help
    property bool isEnabled: true
    property VeltoPalette palette: VeltoTheme.current
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: Math.max(44, label.implicitHeight)
    activeFocusOnTab: root.isEnabled
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.description: root.help
    Accessible.onPressAction: if (root.isEnabled) root.clicked()
    Keys.onReturnPressed: if (root.isEnabled) root.clicked()
    Keys.onSpacePressed: if (root.isEnabled) root.clicked()
    ToolTip.visible: hover.hovered && root.help.length > 0
    ToolTip.text: root.help
    ToolTip.delay: 500

    VeltoText {
        id: label
        anchors.centerIn: parent
        text: root.text
        font: VeltoType.style("caption", VeltoType.Semibold)
        color: root.palette.accentInk
        opacity: root.isEnabled ? (tap.pressed ? 0.6 : 1) : 0.45
        palette: root.palette
        Accessible.ignored: true
    }
    // Hover stays on while disabled, so the offline help still shows.
    HoverHandler {
        id: hover
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        enabled: root.isEnabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.clicked()
    }
}
