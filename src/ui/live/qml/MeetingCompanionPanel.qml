import QtQuick
import QtQuick.Window
import Velto.Kit

// The live panel's window: transparent, frameless and without a shadow of its own (the
// controller sets its flags and places it); it hosts the root view and tells the controller
// about drags, the drawn parts that take input, and when the note wants the keyboard.
Window {
    id: window
    required property QtObject controller
    property alias view: view
    color: "transparent"
    title: "Velto"

    MeetingCompanionView {
        id: view
        anchors.fill: parent
        layout: window.controller.layout
        recorder: window.controller.workspace.recorder
        onCapsuleDragChanged: window.controller.capsuleDragChanged()
        onCapsuleDragEnded: window.controller.capsuleDragEnded()
        onNoteFocusRequested: window.controller.takeKeyboard()
        onInputRectsChanged: window.controller.setInputRegion(inputRects)
        Component.onCompleted: window.controller.setInputRegion(inputRects)
    }
}
