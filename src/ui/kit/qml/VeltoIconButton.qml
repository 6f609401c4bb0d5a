import QtQuick
import Velto.Kit

// An icon-only kit button: the glyph in a visualSize square drawn as a capsule-size button (no
// padding, at least 34 tall; a visualSize circle when circular), in a hit area of at least 44 × 44.
// Every kind but primary tints its look with inkSecondary.
Item {
    id: root
    property string systemName
    property real glyphSize: 14
    property real visualSize: 20
    property int kind: VeltoButtons.Secondary
    property bool circular: false
    property bool destructive: false
    property bool isEnabled: true
    property string accessibleName
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property alias visual: body
    readonly property var look: VeltoButtons.look(root.kind, root.destructive,
                                                  root.kind === VeltoButtons.Primary ? undefined : root.palette.inkSecondary,
                                                  root.isEnabled, root.hovered, root.pressed, AccessibilitySettings.reduceMotion,
                                                  root.palette)
    signal clicked()

    implicitWidth: Math.max(44, body.width)
    implicitHeight: Math.max(44, body.height)

    // Kept while focused: Qt refuses to take it from the item that has the focus.
    activeFocusOnTab: root.isEnabled || root.activeFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: if (root.isEnabled) root.clicked()
    VeltoAccessible.disabled: !root.isEnabled
    Keys.onSpacePressed: if (root.isEnabled) root.clicked()
    Keys.onReturnPressed: if (root.isEnabled) root.clicked()
    Keys.onEnterPressed: if (root.isEnabled) root.clicked()

    VeltoButtonBody {
        id: body
        objectName: "iconButtonVisual"
        anchors.centerIn: parent
        width: root.visualSize
        height: root.circular ? root.visualSize : Math.max(VeltoButtons.minHeight(VeltoButtons.Capsule), root.visualSize)
        look: root.look
        circular: root.circular
        hovered: root.hovered
        pressed: root.pressed
        PhIcon {
            anchors.centerIn: parent
            systemName: root.systemName
            size: root.glyphSize
            color: root.look.text
        }
    }

    VeltoFocusRing {
        anchors.fill: body
        shown: root.activeFocus
        cornerRadius: root.circular ? body.width / 2 : 8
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
