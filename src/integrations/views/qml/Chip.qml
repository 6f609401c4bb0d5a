import QtQuick
import Velto.Kit

// The capsule label of the integrations pages: text already localized, in one of four looks;
// always its own size (never truncated or wrapped).
Rectangle {
    id: root
    property string text
    // "selected", "warning", "outlined" or "quiet".
    property string style: "quiet"
    property VeltoPalette palette: VeltoTheme.current

    objectName: "chip"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: root.style === "selected" ? root.palette.accentSoft
         : root.style === "warning" ? root.palette.warningSoft
         : root.style === "quiet" ? root.palette.surfaceSecondary : "transparent"
    border.width: root.style === "outlined" ? 1 : 0
    border.color: root.palette.hairline

    VeltoText {
        id: label
        objectName: "chipText"
        anchors.centerIn: parent
        text: root.text
        elide: Text.ElideNone
        wrapMode: Text.NoWrap
        font: VeltoType.fixed(11, VeltoType.Medium)
        color: root.style === "selected" ? root.palette.selection
             : root.style === "warning" ? root.palette.warningInk : root.palette.inkSecondary
        palette: root.palette
    }
}
