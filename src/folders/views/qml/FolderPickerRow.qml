import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// One row of the people picker: a group (with its icon) or a person, a second line when there is
// one, and the row's button, or a spinner while this row's change runs.
Item {
    id: root
    property var row
    property bool isGroup: false
    property string buttonText
    property string accessibleText: root.row ? root.row.accessibleAdd : ""
    property string working
    property VeltoPalette palette: VeltoTheme.current
    signal activated()
    implicitHeight: line.implicitHeight + 16

    RowLayout {
        id: line
        x: 4
        width: parent.width - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        PhIcon {
            visible: root.isGroup
            systemName: "person.3"
            color: root.palette.inkSecondary
            palette: root.palette
            Accessible.ignored: true
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            VeltoText { width: parent.width; text: root.row ? root.row.name : ""; palette: root.palette }
            VeltoText {
                width: parent.width
                visible: text !== ""
                text: root.row ? root.row.detail : ""
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        BusyIndicator {
            objectName: "rowSpinner"
            visible: root.row && root.working === root.row.id
            running: visible
            implicitWidth: 20
            implicitHeight: 20
            Accessible.name: root.buttonText
        }
        VeltoSecondaryButton {
            objectName: "rowButton"
            visible: !(root.row && root.working === root.row.id)
            isEnabled: root.working === ""
            text: root.buttonText
            color: root.palette.ink
            minWidth: 44
            Accessible.name: root.accessibleText
            palette: root.palette
            onClicked: root.activated()
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: root.palette.hairline }
}
