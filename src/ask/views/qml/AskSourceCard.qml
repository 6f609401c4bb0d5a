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
    // The card without its passage: the insets, the heading, the rule, the footer and the
    // spacing between them.
    readonly property real chromeHeight: 36 + headingRow.height + 1 + footerRow.height + 3 * column.spacing
    implicitHeight: root.chromeHeight + passage.height

    Column {
        id: column
        x: 18
        y: 18
        width: root.width - 36
        spacing: 16

        Item {
            id: headingRow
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

        // The passage, whole; on a card made shorter than that (a small window) it scrolls, so
        // that the open button stays on the card.
        Flickable {
            id: passageScroll
            width: column.width
            height: Math.min(passage.height, Math.max(48, root.height - root.chromeHeight))
            contentWidth: width
            contentHeight: passage.height
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: passageScroll.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            TextEdit {
                id: passage
                objectName: "askSourcePassage"
                width: passageScroll.width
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
        }

        Rectangle {
            width: column.width
            height: 1
            color: root.palette.hairline
        }

        Item {
            id: footerRow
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
