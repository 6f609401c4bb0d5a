import QtQuick
import QtQuick.Window
import Velto.Kit

// The kit's floating panel (a dropdown's rows, a popover): an item of its opener's window, laid
// over everything the window shows, so that it is part of the window's accessible tree, takes the
// window's keyboard focus and stays inside the window. It opens under the opener (over it when
// there is no room below), moved left or right and cut in height as far as the window needs.
// While it shows, a press or a turn of the wheel outside it reports outsidePressed and goes no
// further; a panel opened later lies over those open before.
// Opening moves the keyboard focus to its first focusable item; closing gives it back to
// `returnTo` (or the item that had it before) when the focus is still in the panel or nowhere. Up and Down
// move between its focusable items, Tab and Shift+Tab too (the panel keeps the focus while open).
FocusScope {
    id: layer
    // The item the panel opens next to.
    property Item opener: null
    property bool shown: false
    property real panelWidth: 216
    property real panelHeight: 100
    property real gap: 4
    // Centred on the opener; false: its left edge at the opener's.
    property bool centred: true
    property color color: "transparent"
    property int role: Accessible.PopupMenu
    property string name: ""
    property string description: ""
    // Where the focus goes when the panel opens; the first focusable item when null.
    property Item initialFocus: null
    // Where the focus goes back when the panel closes with the focus in it (or nowhere): the
    // item that had it when the panel opened, when null.
    property Item returnTo: null
    // The panel itself, for finding what it holds (as a window's content item was).
    readonly property Item contentItem: layer
    signal outsidePressed()

    readonly property Item host: layer.opener && layer.opener.Window.window ? layer.opener.Window.window.contentItem : null
    parent: layer.host
    visible: layer.shown && layer.host !== null
    property Item returnFocus: null

    Accessible.role: layer.role
    Accessible.name: layer.name
    Accessible.description: layer.description

    // Lays the panel out next to its opener and stacks it over the panels open before.
    function place() {
        if (!layer.opener || !layer.host) return
        const margin = 8
        const top = layer.opener.mapToItem(layer.host, 0, 0)
        const w = Math.min(layer.panelWidth, Math.max(0, layer.host.width - 2 * margin))
        const room = Math.max(0, layer.host.height - 2 * margin)
        const h = Math.min(layer.panelHeight, room)
        let x = layer.centred ? top.x + layer.opener.width / 2 - w / 2 : top.x
        x = Math.max(margin, Math.min(x, layer.host.width - margin - w))
        let y = top.y + layer.opener.height + layer.gap
        if (y + h > layer.host.height - margin) {
            const above = top.y - layer.gap - h
            y = above >= margin ? above : Math.max(margin, layer.host.height - margin - h)
        }
        layer.x = Math.round(x)
        layer.y = Math.round(y)
        layer.width = Math.ceil(w)
        layer.height = Math.ceil(h)
    }
    onPanelHeightChanged: if (layer.visible) layer.place()
    onPanelWidthChanged: if (layer.visible) layer.place()
    Component.onCompleted: layer.place()
    Connections {
        target: layer.host
        enabled: layer.visible
        function onWidthChanged() { layer.place() }
        function onHeightChanged() { layer.place() }
    }

    onVisibleChanged: {
        const window = layer.opener ? layer.opener.Window.window : null
        if (layer.visible) {
            layer.z = 3000000 + VeltoEscape.raise()
            layer.place()
            layer.returnFocus = window ? window.activeFocusItem : null
            Qt.callLater(layer.focusFirst)
        } else {
            const focusIn = window && window.activeFocusItem && layer.holds(window.activeFocusItem)
            const back = layer.returnTo ? layer.returnTo : layer.returnFocus
            layer.returnFocus = null
            if ((focusIn || !window || !window.activeFocusItem || window.activeFocusItem === window.contentItem)
                    && back && back.visible)
                back.forceActiveFocus(Qt.PopupFocusReason)
        }
    }

    function holds(item) {
        for (let i = item; i; i = i.parent)
            if (i === layer) return true
        return false
    }
    // The panel's focusable items in their order on screen.
    function stops() {
        const out = []
        const walk = function(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (!c.visible || !c.enabled) continue
                if (c.activeFocusOnTab) out.push(c)
                else walk(c)
            }
        }
        walk(layer)
        return out
    }
    function focusFirst() {
        if (!layer.visible) return
        if (layer.initialFocus && layer.initialFocus.visible) {
            layer.initialFocus.forceActiveFocus(Qt.PopupFocusReason)
            return
        }
        const all = layer.stops()
        if (all.length > 0) all[0].forceActiveFocus(Qt.PopupFocusReason)
        else layer.forceActiveFocus(Qt.PopupFocusReason)
    }
    function move(step) {
        const all = layer.stops()
        if (all.length === 0) return
        let at = -1
        for (let i = 0; i < all.length; ++i)
            if (all[i].activeFocus) at = i
        const next = at < 0 ? (step > 0 ? 0 : all.length - 1) : (at + step + all.length) % all.length
        all[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Keys.onUpPressed: layer.move(-1)
    Keys.onDownPressed: layer.move(1)
    Keys.onTabPressed: layer.move(1)
    Keys.onBacktabPressed: layer.move(-1)

    // Everything of the window outside the panel, under it.
    MouseArea {
        objectName: "panelOutside"
        x: -layer.x
        y: -layer.y
        z: -1
        width: layer.host ? layer.host.width : 0
        height: layer.host ? layer.host.height : 0
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onPressed: (mouse) => { mouse.accepted = true; layer.outsidePressed() }
        onWheel: (wheel) => { wheel.accepted = true }
        Accessible.ignored: true
    }
    Rectangle {
        anchors.fill: parent
        color: layer.color
    }
    // Presses inside the panel go to its items, never to what lies under it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        Accessible.ignored: true
    }
}
