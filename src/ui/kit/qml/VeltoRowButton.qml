import QtQuick
import Velto.Kit

// A list row, sidebar entry or segment: the caller's content, tinted with ink behind it (0.09
// pressed when it highlights, 0.054 selected, 0.045 hovered when it highlights), at 45 % opacity
// when disabled. The content sets its own font and colour. A row that is one of a group's
// choices (`isChoice`: a section, a category, a look) is a radio button on the accessibility bus,
// checked while `isChosen`, which screen readers say ("selected"); a button's selected state they
// do not.
Item {
    id: root
    default property alias content: holder.data
    property bool highlightsOnHover: true
    property bool isSelected: false
    property bool isEnabled: true
    property bool isChoice: false
    property bool isChosen: root.isSelected
    property var minWidth: undefined
    property var minHeight: undefined
    property real horizontalPadding: 0
    property string text
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed
    readonly property real tint: VeltoButtons.rowTint(root.highlightsOnHover, root.isSelected, root.isEnabled,
                                                      root.hovered, root.pressed)
    signal clicked()

    implicitWidth: Math.max(root.minWidth === undefined ? 0 : root.minWidth, holder.childrenRect.width + 2 * root.horizontalPadding)
    implicitHeight: Math.max(root.minHeight === undefined ? 0 : root.minHeight, holder.childrenRect.height)
    opacity: root.isEnabled ? 1 : 0.45

    // Kept while focused: Qt refuses to take it from the item that has the focus.
    activeFocusOnTab: root.isEnabled || root.activeFocus
    Accessible.role: root.isChoice ? Accessible.RadioButton : Accessible.Button
    Accessible.name: root.text
    Accessible.checkable: root.isChoice
    Accessible.checked: root.isChoice && root.isChosen
    Accessible.onPressAction: if (root.isEnabled) root.clicked()
    Accessible.onToggleAction: if (root.isEnabled) root.clicked()
    VeltoAccessible.disabled: !root.isEnabled
    Keys.onSpacePressed: if (root.isEnabled) root.clicked()
    Keys.onReturnPressed: if (root.isEnabled) root.clicked()
    Keys.onEnterPressed: if (root.isEnabled) root.clicked()

    Rectangle {
        objectName: "rowTint"
        anchors.fill: parent
        radius: 8
        color: root.palette.ink
        opacity: root.tint
        Behavior on opacity { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    Item {
        id: holder
        x: root.horizontalPadding
        y: (root.height - holder.childrenRect.height) / 2
        width: root.width - 2 * root.horizontalPadding
        height: holder.childrenRect.height
    }
    // Inside the row's edge: a list's clip keeps nothing outside it.
    VeltoFocusRing {
        anchors.margins: 0
        shown: root.activeFocus
        cornerRadius: 8 - stroke
        palette: root.palette
    }
    HoverHandler {
        id: hover
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        enabled: root.isEnabled
        // Takes the press for itself: a row in a popup never also taps what lies under it (a
        // settings row below an account menu).
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.clicked()
    }
}
