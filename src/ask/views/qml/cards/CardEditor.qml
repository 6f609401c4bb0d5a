import QtQuick
import QtQuick.Controls
import Velto.Kit

// A card's multi-line editor: plain text, inset 6, on a faint rounded fill of radius 8, at least
// `minimumHeight` high and growing with its text.
Rectangle {
    id: root
    property alias text: area.text
    property alias font: area.font
    property real minimumHeight: 110
    property VeltoPalette palette: VeltoTheme.current
    property string accessibleName
    signal edited(string text)
    implicitHeight: Math.max(root.minimumHeight, area.implicitHeight)
    radius: 8
    color: Qt.rgba(root.palette.inkTertiary.r, root.palette.inkTertiary.g, root.palette.inkTertiary.b, 0.12)

    TextArea {
        id: area
        // Tab leaves the field for the next control, as everywhere else.
        VeltoKeys.tabMovesFocus: true
        objectName: root.objectName + "Area"
        anchors.fill: parent
        padding: 6
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        color: root.palette.ink
        background: null
        Accessible.name: root.accessibleName
        onTextChanged: root.edited(area.text)
    }
}
