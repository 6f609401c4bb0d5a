import QtQuick
import Velto.Kit
import Velto.Permissions

// The small floating guide shown while the user turns on what speaker naming needs. Frameless,
// above other windows and kept while Velto is in the background; Escape and the close button
// order the guide out.
Window {
    id: root
    // The AccessibilityGuide this panel shows for.
    required property QtObject guide
    required property string appName
    property url appUrl
    // The application's icon; the product mark without one.
    property url iconSource
    readonly property alias content: content

    function dismiss() { if (root.guide) root.guide.orderOut() }

    objectName: "accessibilityGuidePanel"
    title: VeltoStrings.text("mac.permissions.speaker_action")
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    width: 420
    height: content.implicitHeight

    Shortcut {
        sequences: [StandardKey.Cancel]
        context: Qt.WindowShortcut
        onActivated: root.dismiss()
    }

    AccessibilityGuidePanelContent {
        id: content
        anchors.fill: parent
        appName: root.appName
        appUrl: root.appUrl
        iconSource: root.iconSource
        onDismiss: root.dismiss()
    }
}
