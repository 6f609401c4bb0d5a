import QtQuick
import Velto.Kit

// A settings row with a switch: the title over its wrapping detail (13 pt, secondary ink) on the
// leading side, at least 12 from the switch on the trailing side, the whole row centred
// vertically. The switch is read out by the title; a row whose choice is not the user's to make
// keeps its texts and only disables the switch.
Item {
    id: root
    required property string title
    required property string detail
    property bool isOn: false
    property bool switchEnabled: true
    property int titleWeight: VeltoType.Medium
    property real textSpacing: 5
    property string switchName: "settingsSwitch"
    property VeltoPalette palette: VeltoTheme.current
    signal flipped(bool on)

    width: parent ? parent.width : 400
    height: Math.max(texts.height, toggle.height)

    Column {
        id: texts
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - toggle.width - 16 - 12
        spacing: root.textSpacing
        VeltoText {
            objectName: root.switchName + "Title"
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.title
            font: VeltoType.fixed(13, root.titleWeight)
            color: root.palette.ink
            palette: root.palette
            Accessible.ignored: true
        }
        VeltoText {
            objectName: root.switchName + "Detail"
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.detail
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
    VeltoSwitch {
        id: toggle
        objectName: root.switchName
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        isOn: root.isOn
        enabled: root.switchEnabled
        colors: root.palette
        Accessible.name: root.title
        onFlipped: on => root.flipped(on)
    }
}
