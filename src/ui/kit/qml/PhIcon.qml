import QtQuick
import Velto.Kit

// An icon of the kit's set by symbol name, tinted as a template, in a size × size square.
// Never read out by accessibility. A name without an image leaves the square empty.
Item {
    id: root
    property string systemName
    property real size: 16
    property VeltoPalette palette: VeltoTheme.current
    property color color: root.palette.ink
    readonly property string iconName: PhIcons.iconName(root.systemName)

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: root.size > 0
        fillMode: Image.Stretch
        smooth: true
        sourceSize: Qt.size(Math.max(1, Math.ceil(root.width * Screen.devicePixelRatio)),
                            Math.max(1, Math.ceil(root.height * Screen.devicePixelRatio)))
        source: "image://velto-icon/" + root.iconName + "/" + String(root.color).replace("#", "")
    }
}
