import QtQuick
import Velto.Kit

// A transcript text: selectable, in the body style, wrapping; right-to-left text sits at the
// trailing edge (the text's own direction decides). `naturalWidth` is its unwrapped width, for
// containers that size to their content. doubleClicked() reports a double click.
TextEdit {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1
    signal doubleClicked()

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
