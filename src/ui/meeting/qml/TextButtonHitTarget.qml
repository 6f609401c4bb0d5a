import QtQuick

// A borderless text button made a comfortable click target: 12 of padding at either side, at
// least minWidth × minHeight with the button centred, and the pointing hand over it, enabled or not.
Item {
    id: root
    property real minWidth: 0
    property real minHeight: 44
    default property alias content: holder.data
    readonly property Item button: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: Math.max(root.minWidth, (root.button ? root.button.implicitWidth : 0) + 24)
    implicitHeight: Math.max(root.minHeight, root.button ? root.button.implicitHeight : 0)

    Item {
        id: holder
        anchors.centerIn: parent
        width: root.button ? root.button.implicitWidth : 0
        height: root.button ? root.button.implicitHeight : 0
    }
    HoverHandler {
        objectName: "linkPointer"
        cursorShape: Qt.PointingHandCursor
    }
}
