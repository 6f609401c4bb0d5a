import QtQuick

// The pointing hand over the area it covers; it takes no clicks. Place it behind a button.
Item {
    anchors.fill: parent
    z: -1
    Accessible.ignored: true
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
