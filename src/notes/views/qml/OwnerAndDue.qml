import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Notes

// Who owns an action item and when it is due. Where the note may be changed the line is a row
// button that opens an editor below it: the owner, a due-date switch with a date picker, Cancel
// and Save (Return). The editor is filled from the item each time it opens; a dismissal saves
// nothing. Saving closes it at once and hands the owner as typed to the note's model. The editor's
// fields (its month grid alone is some fifty items) are made when it opens and let go when it
// closes: a note shows an owner line for every action item, and few of them are ever edited.
Item {
    id: root
    required property var item
    property GeneratedNoteModel model: null
    property bool canEdit: false
    property VeltoPalette palette: VeltoTheme.current
    // The editor's fields.
    property bool editing: false
    property string owner: ""
    property bool hasDue: false
    property date due: new Date()
    readonly property alias editor: popup
    readonly property Item ownerField: fields.item ? fields.item.ownerField : null
    readonly property Item dueSwitch: fields.item ? fields.item.dueSwitch : null
    readonly property Item duePicker: fields.item ? fields.item.duePicker : null

    objectName: "ownerAndDue"
    implicitWidth: root.canEdit ? button.implicitWidth : summary.implicitWidth
    implicitHeight: root.canEdit ? button.implicitHeight : summary.implicitHeight

    function open() {
        root.owner = root.item.ownerName
        root.hasDue = root.item.hasDue
        root.due = root.day(root.item.hasDue ? root.item.due : (root.model ? root.model.defaultDue() : ""))
        root.editing = true
    }
    // A "yyyy-MM-dd" day as a local date; today for none.
    function day(text) {
        const parts = String(text).split("-")
        if (parts.length !== 3) return new Date()
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]))
    }
    function dayText(d) {
        return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0")
    }
    function cancel() { root.editing = false }
    function save() {
        root.editing = false
        if (root.model) root.model.setOwnerAndDue(root.item.id, root.owner, root.hasDue, root.dayText(root.due))
    }

    Component {
        id: summaryRow
        Row {
            spacing: 6
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.text("mac.home.notes.owner.label")
                font: VeltoType.style("caption", VeltoType.Medium)
                color: root.palette.inkSecondary
            }
            VeltoText {
                objectName: "ownerName"
                anchors.verticalCenter: parent.verticalCenter
                text: root.item.hasOwner ? root.item.ownerLabel : VeltoStrings.text("mac.home.notes.owner.unassigned")
                font: VeltoType.style("caption", VeltoType.Medium)
                color: root.item.hasOwner ? root.palette.ink : root.palette.warningInk
            }
            VeltoText {
                objectName: "ownerDue"
                visible: root.item.hasDue
                anchors.verticalCenter: parent.verticalCenter
                text: AppStrings.homeNotesOwnerDue(root.item.dueText)
                font: VeltoType.style("caption", VeltoType.Medium)
                color: root.palette.accentInk
            }
        }
    }

    Loader {
        id: summary
        visible: !root.canEdit
        active: !root.canEdit
        sourceComponent: summaryRow
    }

    VeltoRowButton {
        id: button
        objectName: "ownerButton"
        visible: root.canEdit
        highlightsOnHover: true
        minHeight: 32
        horizontalPadding: 10
        text: VeltoStrings.text("mac.home.notes.owner.help")
        palette: root.palette
        onClicked: root.open()
        Loader {
            active: root.canEdit
            sourceComponent: summaryRow
        }
        VeltoIconTooltip {
            title: VeltoStrings.text("mac.home.notes.owner.help")
            active: root.canEdit && !root.editing
        }
    }

    Popup {
        id: popup
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: popup }
        objectName: "ownerEditor"
        y: button.height + 4
        padding: 14
        modal: false
        focus: true
        visible: root.editing
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.editing = false
        background: Rectangle {
            radius: 12
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }
        contentItem: Loader {
            id: fields
            active: popup.visible
            focus: true
            sourceComponent: FocusScope {
                focus: true
                readonly property alias ownerField: ownerField
                readonly property alias dueSwitch: dueSwitch
                readonly property alias duePicker: duePicker
                implicitWidth: column.implicitWidth
                implicitHeight: column.implicitHeight
                Column {
                    id: column
                    spacing: 10
                    TextField {
                        id: ownerField
                        objectName: "ownerField"
                        width: 240
                        text: root.owner
                        placeholderText: VeltoStrings.text("mac.home.notes.owner.who_placeholder")
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        color: root.palette.ink
                        placeholderTextColor: root.palette.inkTertiary
                        focus: true
                        Accessible.name: VeltoStrings.text("mac.home.notes.owner.who_placeholder")
                        onTextEdited: root.owner = text
                        Keys.onReturnPressed: root.save()
                        Keys.onEnterPressed: root.save()
                        background: Rectangle {
                            radius: 6
                            color: root.palette.fieldSurface
                            border.width: 1
                            border.color: ownerField.activeFocus ? root.palette.accent : root.palette.hairlineStrong
                        }
                    }
                    Switch {
                        id: dueSwitch
                        objectName: "dueSwitch"
                        text: VeltoStrings.text("mac.home.notes.owner.due_date")
                        checked: root.hasDue
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        Accessible.name: text
                        onToggled: root.hasDue = checked
                        // Qt 6.4's stock control offers the bus this action and does nothing on it.
                        Accessible.onPressAction: if (dueSwitch.enabled) { dueSwitch.toggle(); dueSwitch.toggled() }
                        Accessible.onToggleAction: if (dueSwitch.enabled) { dueSwitch.toggle(); dueSwitch.toggled() }
                    }
                    DueDatePicker {
                        id: duePicker
                        objectName: "duePicker"
                        visible: root.hasDue
                        date: root.due
                        palette: root.palette
                        onPicked: day => root.due = day
                    }
                    Row {
                        spacing: 8
                        anchors.right: parent.right
                        VeltoSecondaryButton {
                            objectName: "ownerCancel"
                            text: VeltoStrings.text("common.cancel")
                            size: VeltoButtons.Compact
                            minWidth: 44
                            color: root.palette.ink
                            palette: root.palette
                            onClicked: root.cancel()
                        }
                        VeltoProminentButton {
                            objectName: "ownerSave"
                            text: VeltoStrings.text("common.save")
                            size: VeltoButtons.Compact
                            minWidth: 44
                            palette: root.palette
                            onClicked: root.save()
                        }
                    }
                    Keys.onReturnPressed: root.save()
                    Keys.onEnterPressed: root.save()
                }
            }
        }
    }
}
