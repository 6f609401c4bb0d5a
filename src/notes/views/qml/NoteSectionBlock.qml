import QtQuick
import Velto.Kit
import Velto.Notes

// A titled list of a note's items, each on a rounded ground that is tinted when the page was
// opened on that item.
Column {
    id: root
    required property string title
    required property var items
    property GeneratedNoteModel model: null
    property bool canEdit: false
    property string landedOn: ""
    property VeltoPalette palette: VeltoTheme.current

    spacing: 10

    VeltoText {
        objectName: "sectionTitle"
        width: root.width
        text: root.title
        font: VeltoType.style("headline")
        color: root.palette.ink
        Accessible.role: Accessible.Heading
    }
    Repeater {
        model: root.items
        delegate: Rectangle {
            id: holder
            required property var modelData
            readonly property bool landed: root.landedOn.length > 0 && root.landedOn === holder.modelData.id
            objectName: "itemGround." + holder.modelData.id
            width: root.width
            height: row.implicitHeight + 8
            radius: 8
            color: holder.landed ? Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.12) : "transparent"
            NoteItemRow {
                id: row
                x: 8
                y: 4
                width: holder.width - 16
                item: holder.modelData
                model: root.model
                canEdit: root.canEdit
                palette: root.palette
            }
        }
    }
}
