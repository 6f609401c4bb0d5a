import QtQuick
import Velto.Kit
import Velto.Ask

// An answer as selectable text built from its runs (never read as HTML): a finished answer's
// citation numbers are links; every click on a link is taken here and none reaches the desktop.
// A click on a link reports it with the rectangle of the clicked character.
TextEdit {
    id: root
    objectName: "askAnswerText"
    property string answer
    property var citations: []
    property bool linksCitations: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property AnswerDocument answerDocument: built
    signal linkClicked(string link, rect glyph)

    textFormat: TextEdit.PlainText
    readOnly: true
    selectByMouse: true
    persistentSelection: false
    wrapMode: TextEdit.Wrap
    padding: 0
    font: VeltoType.fixed(15, VeltoType.Regular)
    color: root.palette.ink
    selectionColor: root.palette.accentInk
    selectedTextColor: root.palette.background
    height: Math.ceil(root.contentHeight)
    // One stop of the Tab order, read whole: the answer's text, not only its links.
    activeFocusOnTab: root.linksCitations
    Accessible.role: Accessible.StaticText
    Accessible.name: built.shownText
    Accessible.focusable: root.linksCitations

    AnswerDocument {
        id: built
        document: root.textDocument
        answer: root.answer
        citations: root.citations
        linksCitations: root.linksCitations
        ink: root.palette.ink
        linkInk: root.palette.accentInk
    }

    // Each link where it stands, for assistive technology and the keyboard: a link named by its
    // text (a citation by its number), one stop of the Tab order, whose press, Return or Space
    // does what a click on it does.
    Repeater {
        model: built.links
        Item {
            id: link
            required property var modelData
            // (Read again when the text is laid out anew.)
            readonly property rect first: (root.width, root.contentHeight, root.positionToRectangle(modelData.start))
            readonly property rect last: (root.width, root.contentHeight,
                                          root.positionToRectangle(modelData.start + modelData.length))
            objectName: "askAnswerLink"
            x: first.x
            y: first.y
            width: Math.max(1, (last.y === first.y ? last.x : root.width) - first.x)
            height: first.height
            activeFocusOnTab: true
            Accessible.role: Accessible.Link
            Accessible.name: modelData.text
            Accessible.onPressAction: link.activate()
            Keys.onReturnPressed: link.activate()
            Keys.onEnterPressed: link.activate()
            Keys.onSpacePressed: link.activate()
            function activate() { root.linkClicked(link.modelData.link, Qt.rect(link.x, link.y, link.width, link.height)) }
            VeltoFocusRing {
                shown: link.activeFocus
                cornerRadius: 3
                palette: root.palette
            }
        }
    }

    VeltoFocusRing {
        shown: root.activeFocus
        cornerRadius: 4
        palette: root.palette
    }

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
    TapHandler {
        objectName: "askAnswerLinkTap"
        onTapped: (point) => {
            const link = root.linkAt(point.position.x, point.position.y)
            if (link === "") return
            const position = root.positionAt(point.position.x, point.position.y)
            // The character under the pointer: the caret places on both of its sides.
            let glyph = root.positionToRectangle(position)
            const after = root.positionToRectangle(position + 1)
            const before = position > 0 ? root.positionToRectangle(position - 1) : glyph
            if (point.position.x < glyph.x && before.y === glyph.y)
                glyph = Qt.rect(before.x, glyph.y, glyph.x - before.x, glyph.height)
            else if (after.y === glyph.y && after.x > glyph.x)
                glyph = Qt.rect(glyph.x, glyph.y, after.x - glyph.x, glyph.height)
            root.linkClicked(link, glyph)
        }
    }
}
