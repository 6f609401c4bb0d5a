import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.SignIn

// A labelled input: the caption above a rounded field with a focus ring. The input is the
// field's child; it is fitted inside 12 pt of padding, and an AuthTextField takes the caption as
// its accessible name. A click on the field's background calls requestFocus when one is given.
ColumnLayout {
    id: root
    property string title
    property bool focused: false
    property var requestFocus: null
    property VeltoPalette palette: VeltoTheme.current
    default property alias content: holder.data
    readonly property bool takesClicks: typeof root.requestFocus === "function"
    spacing: 8
    Layout.fillWidth: true

    VeltoText {
        objectName: "authFieldCaption"
        palette: root.palette
        text: root.title
        font: VeltoType.fixed(13, VeltoType.Medium)
        Layout.fillWidth: true
    }

    Item {
        id: box
        objectName: "authFieldBox"
        Layout.fillWidth: true
        implicitHeight: Math.max(44, holder.inputHeight)

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.palette.surface
        }
        MouseArea {
            objectName: "authFieldBackground"
            anchors.fill: parent
            enabled: root.takesClicks
            visible: enabled
            onClicked: root.requestFocus()
            Accessible.ignored: true
        }
        Item {
            id: holder
            readonly property real inputHeight: children.length > 0 ? children[0].implicitHeight : 0
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) {
                    const input = children[i]
                    input.anchors.fill = holder
                    if (input.accessibleTitle !== undefined)
                        input.accessibleTitle = Qt.binding(() => root.title)
                }
            }
        }
        Rectangle {
            objectName: "authFieldRing"
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: root.focused ? 2 : 1
            border.color: root.focused ? root.palette.accentInk : root.palette.hairline
        }
    }
}
