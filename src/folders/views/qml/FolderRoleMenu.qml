import QtQuick
import Velto.Kit

// A role menu: the current role's label as its trigger, the role choices as its rows. `chosen`
// carries the row's index (viewer 0, collaborator 1).
VeltoDropdownMenu {
    id: root
    property var choices: []
    property int role: 0
    property string label
    signal chosen(int role)

    title: root.choices.length > root.role ? root.choices[root.role] : ""
    accessibleName: root.label
    systemImage: "chevron.down"
    kind: VeltoButtons.Quiet
    size: VeltoButtons.Regular

    VeltoDropdownItem {
        objectName: "roleViewer"
        text: root.choices.length > 0 ? root.choices[0] : ""
        onTriggered: root.chosen(0)
    }
    VeltoDropdownItem {
        objectName: "roleCollaborator"
        text: root.choices.length > 1 ? root.choices[1] : ""
        onTriggered: root.chosen(1)
    }
}
