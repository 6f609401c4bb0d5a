import QtQuick
import Velto.Kit
import Velto.Notes

// A template's icon square: the icon text at 0.55 × size, regular, in the inherited text colour,
// centred on the colour's fill in a rounded square of radius 0.28 × size. Hidden from
// accessibility. `color` is the template's colour name (any other name is drawn as gray).
Item {
    id: root
    property string icon
    property string color: ""
    property real size: 36
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.ignored: true

    Rectangle {
        objectName: "templateIconSquare"
        anchors.fill: parent
        radius: 0.28 * root.size
        color: root.palette[TemplateLabels.fill(root.color)]
    }
    Text {
        objectName: "templateIconText"
        anchors.centerIn: parent
        text: root.icon
        font: VeltoType.fixed(0.55 * root.size, VeltoType.Regular)
        Accessible.ignored: true
    }
}
