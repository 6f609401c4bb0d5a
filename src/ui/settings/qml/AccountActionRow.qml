import QtQuick
import Velto.Kit

// A card row that offers one action: an icon tile, a title over a wrapping detail, and a compact
// button at the trailing side, at least 16 from the text. The button shows its running text while
// its action runs and is disabled then.
Item {
    id: root
    property string systemName
    property color iconColor: root.palette.inkSecondary
    property color tileColor: root.palette.surfaceSecondary
    property string title
    property string detail
    property string buttonText
    property string buttonName: "accountActionButton"
    property int buttonKind: VeltoButtons.Secondary
    property var buttonColor: undefined
    property bool destructive: false
    property bool buttonEnabled: true
    property bool buttonVisible: true
    property Component buttonLabel: null
    property VeltoPalette palette: VeltoTheme.current
    signal triggered()

    width: parent ? parent.width : 480
    implicitHeight: Math.max(38, texts.height, button.height)
    height: implicitHeight

    Rectangle {
        id: tile
        objectName: "accountActionTile"
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        radius: 10
        color: root.tileColor
        PhIcon {
            anchors.centerIn: parent
            systemName: root.systemName
            size: 19
            color: root.iconColor
            palette: root.palette
        }
    }
    Column {
        id: texts
        anchors.verticalCenter: parent.verticalCenter
        x: tile.width + 14
        width: root.width - x - (root.buttonVisible ? button.width + 16 : 0)
        spacing: 4
        VeltoText {
            width: parent.width
            text: root.title
            font: VeltoType.style("body", VeltoType.Medium)
            palette: root.palette
        }
        VeltoText {
            width: parent.width
            text: root.detail
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
    VeltoButton {
        id: button
        objectName: root.buttonName
        visible: root.buttonVisible
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.buttonText
        kind: root.buttonKind
        size: VeltoButtons.Compact
        minWidth: 44
        color: root.buttonColor
        destructive: root.destructive
        isEnabled: root.buttonEnabled
        label: root.buttonLabel
        palette: root.palette
        onClicked: root.triggered()
    }
}
