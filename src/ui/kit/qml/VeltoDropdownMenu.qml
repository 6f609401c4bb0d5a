import QtQuick
import QtQuick.Controls
import Velto.Kit

// The kit's dropdown: a trigger (a kit button, or a row when it sits inside another panel) and a
// panel of rows (the kit's VeltoPanel, a popup menu on the accessibility bus named as the
// trigger) that opens under it inside the trigger's window. The panel is 216 to 320 wide, as tall
// as its rows plus 16 up to 440 (and the window), and scrolls beyond. Opening it moves the focus
// to its first row; Up and Down move between rows, Return and Space choose one, and closing gives
// the focus back to the trigger. It closes on a row, on a press outside it and on Escape (the
// kit's Escape registry: the panel opened last closes first). Rows are VeltoDropdownItem, nested
// VeltoDropdownMenu and VeltoMenuSizing; the panel tells each that it is inside a dropdown.
// A `label` component replaces the trigger's icon and title; `isEnabled` false keeps it closed.
Item {
    id: root
    property string title
    property string systemImage
    property real iconSize: 14
    property string accessibleName: root.title
    // The trigger's help text for assistive technology.
    property string accessibleDescription: ""
    // A picker: the trigger is a combo box named by the current choice (`accessibleValue`, or
    // `accessibleName` while there is none), as Qt's own combo box is; the panel keeps
    // `accessibleName`.
    property bool picker: false
    property string accessibleValue: ""
    property int kind: VeltoButtons.Quiet
    property int size: VeltoButtons.Compact
    property var color: undefined
    property real minWidth: 0
    property bool insideDropdown: false
    property bool isPresented: false
    property Component label: null
    property bool isEnabled: true
    property VeltoPalette palette: VeltoTheme.current
    property var dropdown: null
    default property alias content: column.data
    readonly property alias panel: panel
    readonly property alias trigger: trigger
    property string escapeId: ""

    implicitWidth: root.insideDropdown ? rowTrigger.implicitWidth : trigger.implicitWidth
    implicitHeight: root.insideDropdown ? rowTrigger.implicitHeight : trigger.implicitHeight
    width: root.insideDropdown && parent ? parent.width : implicitWidth

    function open() { if (root.isEnabled) root.isPresented = true }
    function close() { root.isPresented = false }
    function dismiss() { root.close() }
    function toggle() { if (root.isPresented) root.close(); else root.open() }

    onIsPresentedChanged: {
        if (root.isPresented) {
            root.escapeId = VeltoEscape.newId()
            VeltoEscape.add(root.escapeId, root)
        } else if (root.escapeId !== "") {
            VeltoEscape.remove(root.escapeId)
            root.escapeId = ""
        }
    }
    Component.onDestruction: if (root.escapeId !== "") VeltoEscape.remove(root.escapeId)

    function adoptRows() {
        for (let i = 0; i < column.children.length; ++i) {
            const c = column.children[i]
            if (!c.hasOwnProperty("dropdown") || c.dropdown === root) continue
            c.dropdown = root
            if (c.hasOwnProperty("insideDropdown")) c.insideDropdown = true
            c.palette = root.palette
        }
    }
    Component.onCompleted: adoptRows()

    VeltoButton {
        id: trigger
        objectName: "dropdownTrigger"
        visible: !root.insideDropdown
        anchors.fill: parent
        text: root.title
        systemImage: root.systemImage
        iconSize: root.iconSize
        kind: root.kind
        size: root.size
        color: root.color
        minWidth: root.minWidth
        label: root.label
        isEnabled: root.isEnabled
        palette: root.palette
        Accessible.role: root.picker ? Accessible.ComboBox : Accessible.Button
        Accessible.name: root.picker && root.accessibleValue !== "" ? root.accessibleValue : root.accessibleName
        Accessible.description: root.accessibleDescription
        VeltoAccessible.expandable: true
        VeltoAccessible.expanded: root.isPresented
        onClicked: root.toggle()
    }
    VeltoDropdownItem {
        id: rowTrigger
        visible: root.insideDropdown
        anchors.fill: parent
        text: root.title
        systemImage: root.systemImage
        keepsPanelOpen: true
        dropdown: root.dropdown
        Accessible.description: root.accessibleDescription
        VeltoAccessible.expandable: true
        VeltoAccessible.expanded: root.isPresented
        palette: root.palette
        onTriggered: root.toggle()
        Keys.onRightPressed: root.open()
    }

    VeltoPanel {
        id: panel
        objectName: "dropdownPanel"
        opener: root
        returnTo: root.insideDropdown ? rowTrigger : trigger
        shown: root.isPresented && root.visible
        readonly property real rowsWidth: {
            let w = 0
            for (let i = 0; i < column.children.length; ++i)
                w = Math.max(w, column.children[i].implicitWidth)
            return w
        }
        panelWidth: Math.min(320, Math.max(216, Math.ceil(panel.rowsWidth + 16)))
        panelHeight: Math.min(440, Math.ceil(column.implicitHeight + 16))
        color: root.palette.surface
        role: Accessible.PopupMenu
        name: root.accessibleName
        onOutsidePressed: root.close()
        // Left closes a nested panel, as Escape does.
        Keys.onLeftPressed: (event) => { event.accepted = root.insideDropdown; if (root.insideDropdown) root.close() }

        Rectangle {
            anchors.fill: parent
            color: root.palette.surface
            border.color: root.palette.hairline
            border.width: 1
        }
        Flickable {
            id: flick
            objectName: "dropdownScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            Column {
                id: column
                objectName: "dropdownRows"
                x: 8
                y: 8
                width: panel.width - 16
                spacing: 3
                onChildrenChanged: root.adoptRows()
            }
        }
    }
    // A panel whose trigger leaves the screen closes.
    onVisibleChanged: if (!root.visible && root.isPresented) root.close()
}
