import QtQuick
import Velto.Kit

// Holds a menu control: inside a dropdown panel it spans the row (the control binds its width to
// the holder's), elsewhere it keeps the control's own width.
Item {
    id: root
    default property alias content: holder.data
    property bool insideDropdown: false
    property var dropdown: null
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    width: root.insideDropdown && parent ? parent.width : implicitWidth
    Item {
        id: holder
        width: root.width
        height: root.height
    }
}
