import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The text entry of every Ask composer: plain text that grows with its content up to
// `maximumHeight` (then scrolls), Return sends, a placeholder while empty, files and pasted images
// attached where the owner allows it, and a click outside ending the editing (and, outside the
// chat surface's region, asking the owner to dismiss).
//
// What the owner gives:
//   text               the composer text (bind it to the owner's draft); the editor never assigns
//                      it, it reports edits through textEdited. When the owner's value differs
//                      from what the editor shows, the editor shows the owner's value: a caret
//                      that stood at the end stays at the end, else it goes to selectionLocation,
//                      cut to the new length. Typing never moves the caret this way.
//   selectionLocation, selectionLength
//                      the selection in UTF-16 units; the editor writes both on every change of
//                      its selection (and reports it through selectionEdited); an owner that wants
//                      the caret somewhere assigns selectionLocation before it changes the text
//   focusRequest       a counter: each new value (the first one being anything but 0) asks the
//                      editor to take the keyboard once, on the next turn of the event loop
//   surfaceView        the chat surface's ChatSurfaceRegion, or null (then dismiss is never sent);
//                      held weakly, and skipped when it is in another window
//   placeholder, placeholderColor
//   interactive        false: no editing, selecting or focus, keys dropped, and an editor that had
//                      the keyboard gives it up on the next turn of the event loop
//   fontSize           the kit's font at this fixed size, regular weight
//   maximumHeight      the height asked for is at most this (and at least 24)
//   attachesFiles      files dropped or pasted go to attachFiles(urls) instead of being inserted
//   attachesImages     a pasted image (without plain text beside it) goes to attachImage(png)
// What it tells:
//   focused (read-only), textEdited(text), selectionEdited(location, length), submit() on Return
//   (not Shift+Return, not the keypad's Enter, not during an input-method composition),
//   dismiss() on a press in the window outside surfaceView, activate() each time it takes the
//   keyboard, attachFiles(urls: list of file URLs), attachImage(png: the PNG bytes).
Item {
    id: root
    objectName: "askComposerEditor"
    property string text: ""
    property int selectionLocation: 0
    property int selectionLength: 0
    property int focusRequest: 0
    property Item surfaceView: null
    property string placeholder: ""
    property bool interactive: true
    property real fontSize: 14
    property real maximumHeight: 100
    property VeltoPalette palette: VeltoTheme.current
    property color placeholderColor: root.palette.inkTertiary
    property bool attachesFiles: false
    property bool attachesImages: false

    readonly property bool focused: area.activeFocus
    readonly property alias textArea: area
    readonly property alias controller: controller

    signal textEdited(string text)
    signal selectionEdited(int location, int length)
    signal submit()
    signal dismiss()
    signal activate()
    signal attachFiles(var urls)
    signal attachImage(var png)

    implicitWidth: 300
    implicitHeight: controller.heightFor(area.text, root.width > 0 ? root.width : 300, area.font, root.maximumHeight)

    ComposerEditorController {
        id: controller
        editor: area
        frame: root
        surfaceView: root.surfaceView
        interactive: root.interactive
        focusRequest: root.focusRequest
        attachesFiles: root.attachesFiles
        attachesImages: root.attachesImages
        onFilesAttached: (urls) => root.attachFiles(urls)
        onImageAttached: (png) => root.attachImage(png)
        onDismissRequested: root.dismiss()
        onActivated: root.activate()
    }

    // The owner's text, shown when it differs from the editor's.
    property bool replacing: false
    function adoptText() {
        if (area.text === root.text) return
        const oldCaret = area.cursorPosition
        const oldLength = area.length
        const bound = root.selectionLocation
        root.replacing = true
        area.text = root.text
        root.replacing = false
        area.cursorPosition = controller.caretAfter(oldCaret, oldLength, area.length, bound)
        root.reportSelection()
    }
    function reportSelection() {
        const location = area.selectionStart
        const length = area.selectionEnd - area.selectionStart
        if (location === root.selectionLocation && length === root.selectionLength) return
        root.selectionLocation = location
        root.selectionLength = length
        root.selectionEdited(location, length)
    }
    onTextChanged: root.adoptText()
    Component.onCompleted: {
        // Shown with a text of the owner's: the caret starts at its end.
        root.replacing = true
        area.text = root.text
        root.replacing = false
        area.cursorPosition = area.length
        root.reportSelection()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        Accessible.role: Accessible.Pane
        Accessible.name: VeltoStrings.text("mac.chat.message")

        TextArea {
            id: area
            // Tab leaves the field for the next control, as everywhere else.
            VeltoKeys.tabMovesFocus: true
            objectName: "askComposerText"
            leftPadding: 0
            rightPadding: 0
            topPadding: 3
            bottomPadding: 3
            background: null
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: VeltoType.fixed(root.fontSize, VeltoType.Regular)
            color: root.palette.ink
            palette.text: root.palette.ink
            readOnly: !root.interactive
            selectByMouse: root.interactive
            activeFocusOnPress: root.interactive
            Accessible.name: VeltoStrings.text("mac.chat.message")
            Accessible.role: Accessible.EditableText

            onTextChanged: if (!root.replacing) root.textEdited(area.text)
            onSelectionStartChanged: root.reportSelection()
            onSelectionEndChanged: root.reportSelection()
            onCursorPositionChanged: root.reportSelection()

            Keys.onPressed: (event) => {
                if (!root.interactive) {
                    event.accepted = true
                    return
                }
                if (controller.submits(event.key, event.modifiers, area.inputMethodComposing)) {
                    event.accepted = true
                    root.submit()
                    return
                }
                if (event.matches(StandardKey.Paste) && controller.paste()) event.accepted = true
            }
        }
    }

    VeltoText {
        objectName: "askComposerPlaceholder"
        visible: area.length === 0 && area.preeditText === ""
        y: 3
        width: root.width
        height: 22
        text: root.placeholder
        font: area.font
        color: root.placeholderColor
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    // Dropped files attach where the owner allows it; dropped text goes in where it falls.
    DropArea {
        objectName: "askComposerDrop"
        anchors.fill: parent
        enabled: root.interactive
        onEntered: (drag) => drag.accept(Qt.CopyAction)
        onDropped: (drop) => {
            if (controller.drop(drop)) {
                drop.accept(Qt.CopyAction)
                return
            }
            let inserted = drop.hasText ? drop.text : ""
            if (inserted === "" && drop.hasUrls) inserted = drop.urls.map(u => u.toString()).join("\n")
            if (inserted === "") return
            const point = area.mapFromItem(root, drop.x, drop.y)
            const at = area.positionAt(point.x, point.y)
            area.insert(at, inserted)
            drop.accept(Qt.CopyAction)
        }
    }
}
