import QtQuick
import Velto.Kit

// A notice strip of the detail page: a warning or an information look, the text wrapping as it
// needs, and an optional action at the trailing end (`action`, a component).
Rectangle {
    id: root
    property bool warning: false
    property string text
    property Component action: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property color ink: root.warning ? root.palette.warningInk : root.palette.ink

    objectName: "banner"
    implicitHeight: Math.max(label.implicitHeight, actionHolder.height, 17) + 22
    radius: 12
    color: root.warning ? root.palette.warningSoft : root.palette.surface
    border.width: 1
    border.color: root.warning ? Qt.rgba(root.palette.warningInk.r, root.palette.warningInk.g, root.palette.warningInk.b, 0.25)
                               : root.palette.hairline
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    PhIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.warning ? "exclamationmark.triangle" : "info.circle"
        size: 17
        color: root.warning ? root.palette.warningInk : root.palette.inkSecondary
        palette: root.palette
        Accessible.ignored: true
    }
    VeltoText {
        id: label
        objectName: "bannerText"
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: actionHolder.left
        anchors.rightMargin: actionHolder.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: root.ink
        palette: root.palette
        Accessible.ignored: true
    }
    Loader {
        id: actionHolder
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.action
        width: item ? item.implicitWidth : 0
        height: item ? item.implicitHeight : 0
    }
}
