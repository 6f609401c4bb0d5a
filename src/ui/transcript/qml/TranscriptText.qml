import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Transcript

// A transcript text: selectable, in the body style, wrapping and never truncated; a text mostly
// in Arabic or Hebrew letters runs right to left at the trailing edge, any other at the leading
// edge. `naturalWidth` is its unwrapped width, for containers that size to their content;
// `expandsToFill` makes it take a layout's whole width. doubleClicked() reports a double click.
TextEdit {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property bool expandsToFill: false
    readonly property bool rightToLeft: TranscriptScripts.isRightToLeft(root.text)
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1
    signal doubleClicked()

    Layout.fillWidth: root.expandsToFill
    horizontalAlignment: root.rightToLeft ? TextEdit.AlignRight : TextEdit.AlignLeft

    readOnly: true
    selectByMouse: true
    persistentSelection: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: root.palette.ink
    selectionColor: root.palette.accentSoft
    selectedTextColor: root.palette.ink
    font: VeltoType.style("body")
    activeFocusOnPress: true
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    TextMetrics { id: metrics; font: root.font; text: root.text }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: root.doubleClicked()
    }
}
