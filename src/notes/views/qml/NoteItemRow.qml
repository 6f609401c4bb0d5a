import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// One item of a generated note: the done toggle of an action item (a dot for every other kind),
// its text (struck through once done), the due date of other kinds, the owner and due line under
// an action item, and where the note may be changed the reword and remove buttons, shown while
// the pointer is over the row or one of them has the keyboard focus (0.14 s, none under reduce
// motion). Removing happens at the first press. Rewording edits the text in place. While note
// review saves this item a small indicator stands in for the buttons. Screen readers reach
// reword and remove through the row's menu (its press action, or the menu key). The menu and the
// reword editor are made when they are first wanted: a note has many rows, and few are changed.
Item {
    id: root
    required property var item
    property GeneratedNoteModel model: null
    property bool canEdit: false
    property VeltoPalette palette: VeltoTheme.current
    property bool isEditing: false
    property string draft: ""
    property Menu actionMenu: null  // made at its first opening
    readonly property QtObject review: NotesEnvironment.review
    readonly property bool isSaving: root.review !== null && root.review.saving === root.item.id
    readonly property bool isHovering: hover.hovered
    readonly property bool actionsShown: root.isHovering || rewordButton.activeFocus || removeButton.activeFocus
    readonly property bool offersActions: root.canEdit && !root.isEditing && !root.isSaving

    objectName: "noteItem." + root.item.id
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    function startRewording() {
        root.forceActiveFocus()
        root.draft = root.item.text
        root.isEditing = true
    }
    function saveRewording() {
        root.isEditing = false
        if (root.model) root.model.rewordItem(root.item.id, root.draft)
    }
    function remove() {
        root.forceActiveFocus()
        if (root.model) root.model.deleteItem(root.item.id)
    }
    function openActions() {
        if (!root.offersActions) return
        if (!root.actionMenu) root.actionMenu = actionMenuMaker.createObject(root)
        root.actionMenu.popup(root, 0, mainLine.height)
    }

    HoverHandler { id: hover }
    FontMetrics {
        id: firstLine
        font: NoteTextStyle.font("")
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.openActions()
    }
    Keys.onMenuPressed: root.openActions()
    Accessible.role: Accessible.ListItem
    Accessible.name: root.item.text
    Accessible.onPressAction: root.openActions()

    Component {
        id: actionMenuMaker
        Menu {
            objectName: "noteItemMenu"
            MenuItem {
                objectName: "noteItemMenuReword"
                text: AppStrings.homeNotesItemRewordNamedAccessibility(root.item.text)
                onTriggered: root.startRewording()
            }
            MenuItem {
                objectName: "noteItemMenuRemove"
                text: AppStrings.homeNotesItemRemoveNamedAccessibility(root.item.text)
                onTriggered: root.remove()
            }
        }
    }

    Column {
        id: column
        width: root.width
        spacing: 6

        RowLayout {
            id: mainLine
            width: parent.width
            spacing: 8

            // The marker.
            // The done toggle, centred on the first line without taking more of the row's height.
            Item {
                visible: root.item.isAction
                Layout.alignment: Qt.AlignTop
                implicitWidth: doneToggle.implicitWidth
                implicitHeight: firstLine.height
                VeltoQuietButton {
                    id: doneToggle
                    objectName: "doneToggle"
                    visible: root.item.isAction
                    Layout.alignment: Qt.AlignTop
                    minWidth: 44
                    color: root.palette.ink
                    isEnabled: root.canEdit
                    text: VeltoStrings.text(root.item.isDone ? "mac.home.notes.item.mark_not_done" : "mac.home.notes.item.mark_done")
                    palette: root.palette
                    label: PhIcon {
                        systemName: root.item.isDone ? "checkmark.circle.fill" : "circle"
                        size: 18
                        color: root.item.isDone ? root.palette.successInk : root.palette.accentInk
                    }
                    onClicked: if (root.model) root.model.toggleDone(root.item.id)
                    VeltoIconTooltip { title: doneToggle.text; isEnabled: root.canEdit }
                }
            }
            Item {
                visible: !root.item.isAction
                Layout.alignment: Qt.AlignTop
                implicitWidth: 6
                implicitHeight: 12 + dot.height
                Rectangle {
                    id: dot
                    objectName: "itemDot"
                    y: 8
                    width: 6
                    height: 6
                    radius: 3
                    color: root.palette.accent
                }
            }

            // The content.
            NoteText {
                objectName: "itemText"
                visible: !root.isEditing
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: root.item.text
                struckOut: root.item.isDone
                color: root.item.isDone ? root.palette.inkSecondary : root.palette.ink
                palette: root.palette
            }
            VeltoText {
                objectName: "itemDue"
                visible: !root.isEditing && !root.item.isAction && root.item.hasDue
                Layout.alignment: Qt.AlignTop
                Layout.leftMargin: 8
                text: root.item.dueText
                font: VeltoType.style("caption", VeltoType.Medium)
                color: root.palette.accentInk
            }
            BusyIndicator {
                objectName: "itemSaving"
                visible: !root.isEditing && root.isSaving
                running: visible
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                Accessible.ignored: true
            }
            // The buttons' centre sits on the first line's; they take no height of the row's own.
            Item {
                visible: !root.isEditing && !root.isSaving && root.canEdit
                Layout.alignment: Qt.AlignTop
                implicitWidth: actions.implicitWidth
                implicitHeight: firstLine.height
                Row {
                    id: actions
                    objectName: "itemActions"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    opacity: root.actionsShown ? 1 : 0
                    Behavior on opacity {
                        enabled: !AccessibilitySettings.reduceMotion
                        NumberAnimation { duration: 140; easing.type: Easing.OutQuad }
                    }
                    VeltoIconButton {
                        id: rewordButton
                        objectName: "rewordButton"
                        systemName: "pencil"
                        glyphSize: 18
                        kind: VeltoButtons.Quiet
                        visualSize: 44
                        activeFocusOnTab: root.offersActions
                        isEnabled: root.actionsShown
                        // Which item it rewords: a note has many rows, each with its pencil.
                        accessibleName: AppStrings.homeNotesItemRewordNamedAccessibility(root.item.text)
                        palette: root.palette
                        onClicked: root.startRewording()
                        VeltoIconTooltip { title: VeltoStrings.text("mac.home.notes.item.reword") }
                    }
                    VeltoIconButton {
                        id: removeButton
                        objectName: "removeButton"
                        systemName: "trash"
                        glyphSize: 18
                        kind: VeltoButtons.Quiet
                        destructive: true
                        visualSize: 44
                        activeFocusOnTab: root.offersActions
                        isEnabled: root.actionsShown
                        accessibleName: AppStrings.homeNotesItemRemoveNamedAccessibility(root.item.text)
                        Accessible.description: VeltoStrings.text("mac.home.notes.item.remove_hint")
                        palette: root.palette
                        onClicked: root.remove()
                        VeltoIconTooltip { title: VeltoStrings.text("mac.home.notes.item.remove") }
                    }
                }
            }

            // The reword editor, its field moved back by its inner padding so that the edited
            // text starts where the item's text stood.
            Loader {
                active: root.isEditing
                visible: active
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                sourceComponent: Item {
                    implicitHeight: editor.implicitHeight
                    Column {
                        id: editor
                        x: -rewordField.leftPadding
                        width: parent.width - x
                        spacing: 8
                        NoteEditField {
                            id: rewordField
                            objectName: "rewordField"
                            width: parent.width
                            text: root.draft
                            accessibleName: VeltoStrings.text("mac.home.notes.item.reword_accessibility")
                            palette: root.palette
                            onTextChanged: if (root.isEditing) root.draft = text
                            Keys.onReturnPressed: event => {
                                if (event.modifiers & Qt.ShiftModifier) event.accepted = false
                                else root.saveRewording()
                            }
                            Keys.onEnterPressed: root.saveRewording()
                            Component.onCompleted: forceActiveFocus()
                        }
                        Row {
                            spacing: 8
                            VeltoProminentButton {
                                objectName: "rewordSave"
                                text: VeltoStrings.text("common.save")
                                minWidth: 44
                                palette: root.palette
                                onClicked: root.saveRewording()
                            }
                            VeltoQuietButton {
                                objectName: "rewordCancel"
                                text: VeltoStrings.text("common.cancel")
                                minWidth: 44
                                color: root.palette.ink
                                palette: root.palette
                                onClicked: root.isEditing = false
                            }
                        }
                    }
                }
            }
        }

        OwnerAndDue {
            visible: root.item.isAction
            x: doneToggle.width + mainLine.spacing - (root.canEdit ? 10 : 0)
            item: root.item
            model: root.model
            canEdit: root.canEdit
            palette: root.palette
        }
    }
}
