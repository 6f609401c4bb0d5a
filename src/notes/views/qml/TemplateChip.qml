import QtQuick
import Velto.Kit
import Velto.Notes

// The chip that names a note's template: its icon and name (medium 12 pt), both in the colour's
// tint, padded 10 × 4 on a capsule of the colour's fill. A deleted template reads as deleted with
// its name and keeps its icon and colour. `noteTemplate` is {id, name, icon, color, deleted}.
Rectangle {
    id: root
    property var noteTemplate: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property string colorName: root.noteTemplate ? String(root.noteTemplate.color) : ""
    readonly property color tint: root.palette[TemplateLabels.tint(root.colorName)]
    readonly property string label: !root.noteTemplate ? ""
        : root.noteTemplate.deleted ? AppStrings.templatesNoteDeleted(root.noteTemplate.name)
        : root.noteTemplate.name

    objectName: "templateChip"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: root.palette[TemplateLabels.fill(root.colorName)]
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        VeltoText {
            objectName: "templateChipIcon"
            anchors.verticalCenter: parent.verticalCenter
            text: root.noteTemplate ? root.noteTemplate.icon : ""
            color: root.tint
            Accessible.ignored: true
        }
        VeltoText {
            objectName: "templateChipName"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: VeltoType.fixed(12, VeltoType.Medium)
            color: root.tint
            Accessible.ignored: true
        }
    }
}
