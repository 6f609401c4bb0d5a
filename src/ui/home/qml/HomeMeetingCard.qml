import QtQuick
import Velto.Kit
import Velto.Home

// The control around one timeline row: activating it opens the meeting, or in select mode marks
// it. The selection mark and the row menu belong to the bulk filing views.
Item {
    id: root
    required property var entry
    required property HomeModel model
    property Flickable container: null
    readonly property bool selected: { void root.model.selectedCount; return root.model.isSelected(root.entry.key) }

    objectName: "card." + root.entry.key
    implicitHeight: row.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.entry.title
    Accessible.onPressAction: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onSpacePressed: root.activate()

    function activate() {
        if (root.model.selecting) root.model.toggleSelected(root.entry.key)
        else root.model.openCard(root.entry.key)
    }

    TimelineMeetingRow {
        id: row
        width: parent.width
        entry: root.entry
        container: root.container
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: root.selected || root.activeFocus ? 2 : 0
        border.color: VeltoTheme.current.accent
    }
    TapHandler { onTapped: root.activate() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
