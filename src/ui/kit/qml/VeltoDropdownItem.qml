import QtQuick
import Velto.Kit

// A row of a dropdown panel: 13-pt regular text (dangerInk when destructive, ink otherwise) with an
// optional icon, at least 36 tall, filled surfaceSecondary (dangerSoft when destructive) while
// hovered and enabled. Choosing it closes its panel (and the panels that one opened from) first
// and then emits triggered().
// The panel sets `dropdown` on the rows it holds.
Item {
    id: root
    property string text
    property string systemImage
    property bool destructive: false
    property bool isEnabled: true
    property var dropdown: null
    property bool insideDropdown: true
    // A nested menu's trigger: looks like a row but leaves the outer panel open.
    property bool keepsPanelOpen: false
    property VeltoPalette palette: root.dropdown ? root.dropdown.palette : VeltoTheme.current
    readonly property bool hovered: hover.hovered
    signal triggered()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 36
    width: parent ? parent.width : implicitWidth

    // Kept while focused: Qt refuses to take it from the item that has the focus.
    activeFocusOnTab: root.isEnabled || root.activeFocus
    // A row that ticks is said with its tick: Qt 6.4 has no check menu item and puts no checkable
    // state on the bus, so a menu item's tick would be said only when there (never "not checked").
    // The row is a check box then, or, one of a picker's choices (`exclusive`), a radio button.
    property bool checkable: false
    property bool checked: false
    property bool exclusive: false
    Accessible.role: !root.checkable ? Accessible.MenuItem : root.exclusive ? Accessible.RadioButton : Accessible.CheckBox
    Accessible.name: root.text
    Accessible.checkable: root.checkable
    Accessible.checked: root.checked
    Accessible.onToggleAction: root.activate()
    Accessible.focusable: true
    Accessible.onPressAction: root.activate()
    VeltoAccessible.disabled: !root.isEnabled
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    Keys.onSpacePressed: root.activate()
    // Tab and Shift+Tab stay in the open panel, as Down and Up do.
    Keys.onTabPressed: (event) => { if (root.dropdown) root.dropdown.panel.move(1); else event.accepted = false }
    Keys.onBacktabPressed: (event) => { if (root.dropdown) root.dropdown.panel.move(-1); else event.accepted = false }

    function activate() {
        if (!root.isEnabled) return
        // A row closes its own panel only: an outer panel it was nested in stays open.
        if (!root.keepsPanelOpen && root.dropdown) root.dropdown.close()
        root.triggered()
    }

    Rectangle {
        objectName: "dropdownRowFill"
        anchors.fill: parent
        radius: 9
        color: (root.hovered || root.activeFocus) && root.isEnabled
               ? (root.destructive ? root.palette.dangerSoft : root.palette.surfaceSecondary)
               : "transparent"
    }
    Row {
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        readonly property color ink: root.destructive ? root.palette.dangerInk : root.palette.ink
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.systemImage !== ""
            systemName: root.systemImage
            size: 16
            color: label.ink
        }
        VeltoText {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: label.ink
            opacity: root.isEnabled ? 1 : 0.45
            font: VeltoType.fixed(13, VeltoType.Regular)
            Accessible.ignored: true
        }
    }
    VeltoFocusRing {
        anchors.margins: 0
        shown: root.activeFocus
        cornerRadius: 9 - ring.stroke
        palette: root.palette
        id: ring
    }
    HoverHandler {
        id: hover
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    // Takes the press for itself: a panel lies over another in the same window, and a row chosen
    // in the upper one must not also tap the row under it as its panel closes.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.activate()
    }
}
