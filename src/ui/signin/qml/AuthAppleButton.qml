import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// The black "Continue with Apple" button: the kit's Apple glyph and the title in white on black,
// radius 10, 42 high (140 wide when nothing proposes a width). This desktop has no system sheet
// for Sign in with Apple, so a click always runs the browser sign-in (`inBrowser`).
Item {
    id: root
    property bool isEnabled: true
    property var inBrowser: null
    readonly property string title: VeltoStrings.text("mac.auth.form.continue_apple")
    implicitWidth: 140
    implicitHeight: 42
    Layout.fillWidth: true
    Layout.preferredHeight: 42
    opacity: root.isEnabled ? 1 : 0.5
    activeFocusOnTab: root.isEnabled
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.activate()
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()

    function activate() {
        if (root.isEnabled && typeof root.inBrowser === "function") root.inBrowser()
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "black"
        border.width: root.activeFocus ? 2 : 0
        border.color: VeltoTheme.current.accentInk
    }
    Row {
        anchors.centerIn: parent
        spacing: 6
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "apple-logo"
            size: 13
            color: "white"
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            color: "white"
            font: VeltoType.fixed(13, VeltoType.Medium)
            Accessible.ignored: true
        }
    }
    HoverHandler { cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler {
        enabled: root.isEnabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.activate()
    }
}
