import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Velto.Kit

// The kit's dropdown: a trigger (a kit button, or a row when it sits inside another panel) and a
// panel of rows that opens under it in a frameless window of its own, so that it can be larger
// than the window that holds the trigger. The panel is 216 to 320 wide, as tall as its rows plus
// 16 up to 440, and scrolls beyond. It closes on a row, on a press outside it and on Escape (the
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

    function open() {
        const below = root.mapToGlobal(0, root.height)
        panel.x = Math.max(0, Math.round(below.x + root.width / 2 - panel.width / 2))
        panel.y = Math.round(below.y + 4)
        root.isPresented = true
    }
    function close() { root.isPresented = false }
    // A row was chosen: this panel closes, and the panels it opened from.
    function closeChosen() {
        root.close()
        if (root.insideDropdown && root.dropdown && root.dropdown.closeChosen) root.dropdown.closeChosen()
    }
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
        Accessible.name: root.accessibleName
        Accessible.description: root.accessibleDescription
        onClicked: root.toggle()
    }
    VeltoDropdownItem {
        id: rowTrigger
        visible: root.insideDropdown
        anchors.fill: parent
        text: root.title
        systemImage: root.systemImage
        keepsPanelOpen: true
        palette: root.palette
        onTriggered: root.toggle()
    }

    VeltoPopupWindow {
        id: panel
        objectName: "dropdownPanel"
        transientParent: root.Window.window
        visible: root.isPresented
        readonly property real rowsWidth: {
            let w = 0
            for (let i = 0; i < column.children.length; ++i)
                w = Math.max(w, column.children[i].implicitWidth)
            return w
        }
        width: Math.min(320, Math.max(216, Math.ceil(panel.rowsWidth + 16)))
        height: Math.min(440, Math.ceil(column.implicitHeight + 16))
        color: root.palette.surface
        onOutsidePressed: root.close()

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
}
