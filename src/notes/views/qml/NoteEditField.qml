import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Notes

// The field in which note text is edited: no frame of the platform's own, the body face with 7
// between lines and no letter spacing, padded 12 × 10 on a radius-8 ground of `surface` with a
// 1 pt `outline` over it. It grows with its text between `minLines` and `maxLines` (0: no limit).
// Plain text only.
TextArea {
    id: root
    // Tab leaves the field for the next control, as everywhere else.
    VeltoKeys.tabMovesFocus: true
    property VeltoPalette palette: VeltoTheme.current
    property int minLines: 1
    property int maxLines: 0
    property string accessibleName
    readonly property real lineHeight: fontInfo.height + NoteTextStyle.lineSpacing()
    readonly property alias lineSpacing: spacing

    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    font: NoteTextStyle.editFont()
    color: root.palette.ink
    placeholderTextColor: root.palette.inkTertiary
    selectionColor: root.palette.selection
    selectedTextColor: root.palette.ink
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    implicitHeight: {
        const content = Math.max(root.contentHeight, root.minLines * root.lineHeight)
        const capped = root.maxLines > 0 ? Math.min(content, root.maxLines * root.lineHeight) : content
        return capped + root.topPadding + root.bottomPadding
    }
    background: Rectangle {
        objectName: "noteEditFieldGround"
        radius: 8
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.outline
    }
    Accessible.name: root.accessibleName
    Accessible.role: Accessible.EditableText

    FontMetrics {
        id: fontInfo
        font: root.font
    }
    TextLineSpacing {
        id: spacing
        document: root.textDocument
        spacing: NoteTextStyle.lineSpacing()
    }
}
