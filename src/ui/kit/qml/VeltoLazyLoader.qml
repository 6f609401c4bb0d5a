import QtQuick

// What a view shows only when asked (a dialog, a popup, a menu): made the first time `wanted`
// holds, and kept from then on, so that its state and its focus survive a close and reopening.
Loader {
    property bool wanted: false
    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
