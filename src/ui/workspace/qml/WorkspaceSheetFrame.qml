import QtQuick
import QtQuick.Controls
import Velto.Kit

// A sheet of the workspace settings: a modal panel on the window's background, fixed in width,
// its content inset on every side. Escape asks to close it, except while `busy`; closing it by
// any means reports `closed`.
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property VeltoPalette palette: VeltoTheme.current
    property bool busy: false
    property real inset: 28
    default property alias content: column.data
    property alias gap: column.spacing

    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: root.inset
    modal: true
    focus: true
    closePolicy: root.busy ? Popup.NoAutoClose : Popup.CloseOnEscape

    background: Rectangle {
        color: root.palette.background
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }

    contentItem: Column {
        id: column
        width: root.width - 2 * root.inset
    }
}
