import QtQuick
import QtQuick.Layouts
import Velto.Kit

// The kit's button: a kind and a size, a minimum width, filling the width offered, an optional
// colour, circular, and the destructive role. Its look is VeltoButtons.look of its state.
// `isEnabled` stands for the enabled flag: Qt 6.4 gives a disabled item no hover, and a disabled
// bordered button still shows its hover border, so the button itself stays enabled and ignores
// clicks while `isEnabled` is false. A `label` component, when given, replaces the icon and text.
Item {
    id: root
    property string text
    property string systemImage
    property real iconSize: 14
    property int kind: VeltoButtons.Primary
    property int size: VeltoButtons.Regular
    property real minWidth: 0
    property bool fillsWidth: false
    property var color: undefined
    property bool circular: false
    property bool destructive: false
    property bool isEnabled: true
    property Component label: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property var look: VeltoButtons.look(root.kind, root.destructive, root.color, root.isEnabled,
                                                  root.hovered, root.pressed, AccessibilitySettings.reduceMotion, root.palette)
    signal clicked()

    implicitWidth: Math.max(root.minWidth, (root.label ? customLabel.implicitWidth : label.implicitWidth)
                                           + 2 * VeltoButtons.horizontalPadding(root.size))
    implicitHeight: Math.max(VeltoButtons.minHeight(root.size), root.label ? customLabel.implicitHeight : label.implicitHeight)
    Layout.fillWidth: root.fillsWidth

    // Kept while focused: Qt refuses to take it from the item that has the focus.
    activeFocusOnTab: root.isEnabled || root.activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activate()
    VeltoAccessible.disabled: !root.isEnabled
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()

    function activate() {
        if (root.isEnabled) root.clicked()
    }

    VeltoButtonBody {
        anchors.fill: parent
        look: root.look
        circular: root.circular
        hovered: root.hovered
        pressed: root.pressed

        Loader {
            id: customLabel
            anchors.centerIn: parent
            active: root.label !== null
            sourceComponent: root.label
        }
        Row {
            id: label
            visible: root.label === null
            anchors.centerIn: parent
            spacing: 6
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.systemImage !== ""
                systemName: root.systemImage
                size: root.iconSize
                color: root.look.text
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.text !== ""
                text: root.text
                color: root.look.text
                font: VeltoType.fixed(13, root.look.weight)
                Accessible.ignored: true
            }
        }
    }

    VeltoFocusRing {
        shown: root.activeFocus
        cornerRadius: root.circular ? Math.min(root.width, root.height) / 2 : 8
        palette: root.palette
    }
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
