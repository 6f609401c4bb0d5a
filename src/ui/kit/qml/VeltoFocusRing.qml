import QtQuick
import Velto.Kit

// The ring around a control that holds the keyboard focus: the accent's colour, 2 wide (3 with
// increased contrast), 2 outside the control's edge and following its corners. Put it in the
// control and bind `shown` to its activeFocus. A control that takes the focus out of sight is
// scrolled into view in every list or scrolling area that holds it, so the ring is always seen.
Rectangle {
    id: ring
    property bool shown: false
    property real cornerRadius: 8
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    readonly property real stroke: ring.increasedContrast ? 3 : 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -(ring.stroke + 1)
    radius: ring.cornerRadius + ring.stroke + 1
    color: "transparent"
    border.width: ring.stroke
    border.color: ring.increasedContrast ? ring.palette.ink : ring.palette.accent
    visible: ring.shown
    z: 100
    Accessible.ignored: true

    onShownChanged: if (ring.shown) Qt.callLater(ring.reveal)
    function reveal() {
        const control = ring.parent
        if (!ring.shown || !control) return
        // The nearest scrolling area first, then those around it; 8 of room above and below.
        for (let view = control.parent; view; view = view.parent) {
            if (view.flickableDirection === undefined || view.contentItem === undefined) continue
            const top = control.mapToItem(view.contentItem, 0, 0).y - 8
            const bottom = top + control.height + 16
            const first = view.originY
            const last = view.originY + Math.max(0, view.contentHeight - view.height)
            if (top < view.contentY) view.contentY = Math.max(first, top)
            else if (bottom > view.contentY + view.height) view.contentY = Math.max(first, Math.min(last, bottom - view.height))
        }
    }
}
