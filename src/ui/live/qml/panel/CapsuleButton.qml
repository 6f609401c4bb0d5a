import QtQuick
import Velto.Kit

// One control of the live panel's capsule: the caller's label centred in a hit area of its size,
// the capsule row's tint (or the bare hover of the Ask control), a tooltip above or below the
// capsule and the accessibility name and value. Disabled, it takes no action and shows at 45 %.
Item {
    id: root
    default property alias content: holder.data
    // The control's map from CapsuleModel: enabled, tooltip, accessibleName.
    property var control: ({ enabled: true, tooltip: "", accessibleName: "" })
    property string accessibleValue
    property bool bare: false
    property bool tooltipActive: true
    property bool tooltipBelow: true
    property real tooltipXOffset: 0
    property real tooltipYOffset: 0
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool isEnabled: !!root.control && root.control.enabled
    readonly property bool hovered: hover.hovered
    readonly property alias tooltip: tip
    signal clicked()

    implicitWidth: 36
    implicitHeight: 36
    opacity: root.isEnabled ? 1 : 0.45

    activeFocusOnTab: root.isEnabled
    Accessible.role: Accessible.Button
    Accessible.name: root.control ? root.control.accessibleName : ""
    Accessible.description: root.accessibleValue
    Accessible.onPressAction: if (root.isEnabled) root.clicked()
    Keys.onSpacePressed: if (root.isEnabled) root.clicked()

    Rectangle {
        objectName: "capsuleButtonTint"
        anchors.fill: parent
        visible: !root.bare
        radius: 8
        color: root.palette.ink
        opacity: VeltoButtons.rowTint(true, false, root.isEnabled, hover.hovered, tap.pressed)
        Behavior on opacity { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    VeltoBareButtonHover {
        visible: root.bare
        cornerRadius: 10
        isEnabled: root.isEnabled
        palette: root.palette
    }
    Item {
        id: holder
        anchors.fill: parent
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
    VeltoIconTooltip {
        id: tip
        title: root.control ? root.control.tooltip : ""
        active: root.tooltipActive
        isEnabled: root.isEnabled
        below: root.tooltipBelow
        xOffset: root.tooltipXOffset
        yOffset: root.tooltipYOffset
    }
}
