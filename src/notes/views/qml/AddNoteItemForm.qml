import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// The foot of a generated note where the user adds an item of their own: collapsed, one button;
// opened, a card with the text, a choice between a note (a key point) and an action item (filed
// under `actionSection`), Cancel and Add. Opening always starts as a note. Adding closes the card
// at once; when the item could not be stored here the card opens again with what was typed.
// The buttons wait while an add is under way.
Item {
    id: root
    property GeneratedNoteModel model: null
    property string actionSection: ""
    property VeltoPalette palette: VeltoTheme.current
    property bool open: false
    property string kind: "key_point"
    property string text: ""
    readonly property QtObject review: NotesEnvironment.review
    readonly property bool isAdding: root.review !== null && root.review.saving === "add"
    readonly property bool canAdd: root.text.trim().length > 0 && !root.isAdding

    objectName: "addNoteItemForm"
    implicitWidth: root.open ? card.implicitWidth : collapsed.implicitWidth
    implicitHeight: root.open ? card.implicitHeight : collapsed.implicitHeight

    function show(kind, text) {
        root.kind = kind
        kindControl.selection = kind === "action_item" ? 1 : 0
        root.text = text
        field.text = text
        root.open = true
        field.forceActiveFocus()
    }
    function openComposer() { root.show("key_point", "") }
    function cancel() {
        root.open = false
        root.text = ""
        field.text = ""
    }
    function add() {
        const kind = root.kind
        const text = root.text
        const section = kind === "action_item" ? root.actionSection : ""
        root.cancel()
        if (root.model) root.model.addItem(kind, text, section)
    }

    Connections {
        target: root.model
        // Nothing was stored: the card comes back with the text and its kind.
        function onAddFailed(kind, text) { root.show(kind, text) }
    }

    VeltoSecondaryButton {
        id: collapsed
        objectName: "addItemOpen"
        visible: !root.open
        text: VeltoStrings.text("mac.home.notes.add.composer_title")
        systemImage: "plus"
        minWidth: 44
        color: root.palette.ink
        isEnabled: !root.isAdding
        palette: root.palette
        onClicked: root.openComposer()
    }

    Rectangle {
        id: card
        objectName: "addItemComposer"
        visible: root.open
        width: root.width
        implicitWidth: 360
        implicitHeight: stack.implicitHeight + 40
        radius: 14
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline

        ColumnLayout {
            id: stack
            x: 20
            y: 20
            width: card.width - 40
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    VeltoText {
                        text: VeltoStrings.text("mac.home.notes.add.composer_title")
                        font: VeltoType.relative(18, VeltoType.Semibold, "headline")
                        color: root.palette.ink
                    }
                    VeltoText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: VeltoStrings.text("mac.home.notes.add.composer_subtitle")
                        font: VeltoType.style("callout")
                        color: root.palette.inkSecondary
                    }
                }
                VeltoIconButton {
                    objectName: "addItemClose"
                    Layout.alignment: Qt.AlignTop
                    systemName: "xmark"
                    kind: VeltoButtons.Quiet
                    visualSize: 36
                    accessibleName: VeltoStrings.text("common.cancel")
                    palette: root.palette
                    onClicked: root.cancel()
                }
            }

            NoteEditField {
                id: field
                objectName: "addItemText"
                Layout.fillWidth: true
                minLines: 3
                maxLines: 8
                text: root.text
                placeholderText: VeltoStrings.text("mac.home.notes.add.composer_placeholder")
                accessibleName: VeltoStrings.text("mac.home.notes.add.composer_placeholder")
                palette: root.palette
                onTextChanged: root.text = text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                VeltoSegmentedControl {
                    id: kindControl
                    objectName: "addItemKind"
                    titles: [VeltoStrings.text("mac.home.notes.add.note_type"), VeltoStrings.text("mac.home.notes.add.kind_action_item")]
                    accessibilityTitle: VeltoStrings.text("mac.home.notes.add.composer_type")
                    selection: root.kind === "action_item" ? 1 : 0
                    palette: root.palette
                    onSelected: index => root.kind = index === 1 ? "action_item" : "key_point"
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                VeltoQuietButton {
                    objectName: "addItemCancel"
                    text: VeltoStrings.text("common.cancel")
                    size: VeltoButtons.Compact
                    minWidth: 44
                    color: root.palette.ink
                    palette: root.palette
                    onClicked: root.cancel()
                }
                VeltoProminentButton {
                    objectName: "addItemAdd"
                    text: VeltoStrings.text(root.kind === "action_item" ? "mac.home.notes.add.action" : "mac.home.notes.add.note")
                    size: VeltoButtons.Compact
                    minWidth: 44
                    isEnabled: root.canAdd
                    palette: root.palette
                    onClicked: root.add()
                }
            }
        }
    }
}
