import QtQuick
import Velto.Kit

// One entry of the speaker menu's panel: the heading, a divider or an item with its symbol.
Item {
    id: root
    property var entry: ({})
    property var dropdown: null
    property bool insideDropdown: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property string kind: root.entry.kind || ""
    signal activated()

    objectName: "speakerMenuRow:" + (root.entry.title || root.kind)
    width: parent ? parent.width : implicitWidth
    implicitWidth: root.kind === "heading" ? heading.implicitWidth + 24
                 : root.kind === "divider" ? 0 : item.implicitWidth
    implicitHeight: root.kind === "heading" ? heading.implicitHeight + 10
                  : root.kind === "divider" ? 9 : item.implicitHeight

    VeltoText {
        id: heading
        visible: root.kind === "heading"
        x: 12
        y: 5
        text: root.kind === "heading" ? root.entry.title : ""
        color: root.palette.inkSecondary
        font: VeltoType.style("caption", VeltoType.Semibold)
        Accessible.role: Accessible.Heading
        Accessible.name: heading.text
    }
    Rectangle {
        visible: root.kind === "divider"
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        width: root.width - 16
        height: 1
        color: root.palette.hairline
    }
    VeltoDropdownItem {
        id: item
        visible: root.kind === "choice" || root.kind === "pick"
        width: root.width
        text: root.entry.title || ""
        systemImage: root.entry.symbol || ""
        dropdown: root.dropdown
        palette: root.palette
        Accessible.checkable: root.kind === "choice"
        Accessible.checked: root.entry.checked === true
        onTriggered: root.activated()
    }
}
