import QtQuick
import Velto.Kit

// Where transcription runs when it is not where the meeting asked: the recorder's notice text,
// already localized, with the computer symbol; or, as a warning, what the recording cannot do
// (a capture that stopped), in the warning ink. It takes the width it is given and wraps in full.
Item {
    id: root
    property string text
    property bool warning: false
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: symbol.width + 8 + label.implicitWidth
    implicitHeight: Math.max(symbol.height, label.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    PhIcon {
        id: symbol
        objectName: "noticeSymbol"
        systemName: root.warning ? "exclamationmark.triangle" : "laptopcomputer"
        size: 18
        color: root.warning ? root.palette.warningInk : root.palette.inkSecondary
    }
    VeltoText {
        id: label
        objectName: "noticeText"
        x: symbol.width + 8
        width: Math.max(0, root.width - x)
        anchors.verticalCenter: lineCount > 1 ? undefined : symbol.verticalCenter
        text: root.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        maximumLineCount: 1000
        font: VeltoType.style("caption")
        color: root.warning ? root.palette.warningInk : root.palette.inkSecondary
        Accessible.ignored: true
    }
}
