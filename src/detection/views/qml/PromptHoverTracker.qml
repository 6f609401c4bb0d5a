import QtQuick

// Reports the pointer entering (true) and leaving (false) the area it covers, whichever control
// lies above it; it takes no clicks. Place it as a background that fills the prompt's root.
Item {
    id: root
    signal change(bool entered)
    readonly property alias hovered: handler.hovered
    z: -1
    Accessible.ignored: true
    HoverHandler {
        id: handler
        onHoveredChanged: root.change(hovered)
    }
}
