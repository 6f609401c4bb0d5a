import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// One citation's source: the meeting's title and start, the cited passage (selectable), where it
// lies (a time in the transcript, or the notes), and the button that opens it.
// `citation` is a citation map of the conversation (kind, title, started, text, position, …).
Item {
    id: root
    objectName: "askSourceCard"
    property var citation: ({})
    property VeltoPalette palette: VeltoTheme.current
    signal closeRequested()
    signal openRequested(var citation)

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 36

    Column {
        id: column
        x: 18
        y: 18
        width: root.width - 36
        spacing: 16

        Item {
            width: column.width
            height: Math.max(heading.implicitHeight, closeButton.height)
            Column {
                id: heading
                width: parent.width - closeButton.width - 8
                spacing: 4
                VeltoText {
                    objectName: "askSourceTitle"
                    width: heading.width
                    text: root.citation.title || ""
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.fixed(14, VeltoType.Semibold)
                    palette: root.palette
                }
                VeltoText {
                    objectName: "askSourceStarted"
                    width: heading.width
                    visible: text !== ""
                    text: root.citation.started || ""
                    font: VeltoType.style("caption")
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
            }
            VeltoIconButton {
                id: closeButton
                objectName: "askSourceClose"
                anchors.right: parent.right
                systemName: "xmark"
                glyphSize: 14
                visualSize: 28
                kind: VeltoButtons.Quiet
                accessibleName: VeltoStrings.text("mac.chat.close_source")
                palette: root.palette
                onClicked: root.closeRequested()
            }
        }

        TextEdit {
            id: passage
            objectName: "askSourcePassage"
            width: column.width
            height: Math.ceil(passage.contentHeight)
            text: root.citation.text || ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font: VeltoType.fixed(14, VeltoType.Regular)
            color: root.palette.ink
            selectionColor: root.palette.accentInk
            selectedTextColor: root.palette.background
            Accessible.role: Accessible.StaticText
            Accessible.name: passage.text
            TextLineSpacing {
                document: passage.textDocument
                spacing: 5
            }
        }

        Rectangle {
            width: column.width
            height: 1
            color: root.palette.hairline
        }

        Item {
            width: column.width
            height: Math.max(footer.implicitHeight, openButton.implicitHeight)
            Row {
                id: footer
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                VeltoText {
                    objectName: "askSourcePosition"
                    visible: text !== ""
                    text: root.citation.position || ""
                    font: VeltoType.style("caption", -1, true)
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
                VeltoText {
                    objectName: "askSourceKind"
                    text: root.citation.kindLabel || ""
                    font: VeltoType.style("caption")
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
            }
            VeltoButton {
                id: openButton
                objectName: "askSourceOpen"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.citation.openLabel || ""
                kind: VeltoButtons.Link
                size: VeltoButtons.Compact
                minWidth: 44
                palette: root.palette
                onClicked: root.openRequested(root.citation)
            }
        }
    }
}
