import QtQuick
import Velto.Kit
import Velto.Notes

// Note text: the body face (italic where asked, but upright in the Arabic script), 7 between lines, letter spacing 0.15 (0 for text
// in the Arabic script blocks), selectable, always plain text (a note that looks like markup is
// shown as typed).
TextEdit {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property bool struckOut: false
    property bool italic: false
    readonly property alias lineSpacing: spacing

    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: root.palette.ink
    selectionColor: root.palette.selection
    selectedTextColor: root.palette.ink
    font: NoteTextStyle.font(root.text, root.struckOut, root.italic)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    TextLineSpacing {
        id: spacing
        document: root.textDocument
        spacing: NoteTextStyle.lineSpacing()
    }
}
