import QtQuick

// Hiding the panel from screen sharing: no desktop here keeps one window out of screen captures,
// so the setting is not offered and this row takes no room.
Item {
    objectName: "livePanelShareRow"
    visible: false
    implicitHeight: 0
    height: 0
}
