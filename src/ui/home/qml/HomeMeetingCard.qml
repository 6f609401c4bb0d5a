import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Home

// The control around one timeline row. Outside select mode activating it opens the meeting and
// its context menu renames or deletes it; in select mode a selection mark leads the row (a spinner
// while the meeting's filing right is being fetched) and activating it selects or unselects the
// card. A card that may not be filed is dimmed, disabled and explains why in its tooltip.
Item {
    id: root
    required property var entry
    required property HomeModel model
    property Flickable container: null
    // The page may let its model go before its cards.
    readonly property BulkFilingModel bulk: root.model ? root.model.bulk : null
    readonly property bool selecting: root.model !== null && root.model.selecting
    readonly property var cardState: {
        if (!root.bulk) return ({})
        void root.bulk.revision
        return root.bulk.cardState(root.entry.key)
    }
    readonly property bool selected: root.cardState.selected === true
    readonly property bool checking: root.cardState.checking === true
    readonly property bool isEnabled: root.cardState.enabled !== false
    readonly property bool still: AccessibilitySettings.reduceMotion

    objectName: "card." + root.entry.key
    implicitHeight: Math.max(row.implicitHeight + (checkingLine.visible ? checkingLine.implicitHeight + 4 : 0), 20)
    opacity: root.cardState.opacity !== undefined ? root.cardState.opacity : 1
    activeFocusOnTab: root.isEnabled
    Accessible.role: Accessible.Button
    Accessible.name: root.cardState.accessibleName || root.entry.title
    Accessible.description: root.cardState.accessibleValue || ""
    Accessible.checkable: root.selecting
    Accessible.checked: root.selecting && root.selected
    Accessible.onPressAction: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onSpacePressed: root.activate()
    Keys.onMenuPressed: root.showMenu(root.width / 2, root.height / 2)

    function activate() {
        if (root.bulk && root.isEnabled) root.bulk.toggleCard(root.entry.key)
    }
    function showMenu(x, y) {
        if (!root.bulk) return
        const items = root.bulk.rowMenu(root.entry.key)
        if (items.length === 0) return
        rowMenuLoader.active = true
        const menu = rowMenuLoader.item
        menu.entries = items
        menu.popup(root, x, y)
    }

    // The selection mark, 20 wide, entering and leaving with a fade.
    Item {
        id: mark
        objectName: "selectionMark"
        x: 12
        y: content.y + Math.round((row.height - height) / 2)
        width: 20
        height: 20
        opacity: root.selecting ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Accessible.ignored: true

        BusyIndicator {
            objectName: "checkingSpinner"
            anchors.centerIn: parent
            width: 18
            height: 18
            running: root.checking
            visible: root.checking
            Accessible.ignored: true
        }
        PhIcon {
            objectName: "selectionGlyph"
            anchors.centerIn: parent
            visible: !root.checking
            size: 18
            systemName: root.selected ? "checkmark.circle.fill" : "circle"
            color: root.selected ? VeltoTheme.current.accent : VeltoTheme.current.inkSecondary
            Accessible.ignored: true
        }
    }

    Column {
        id: content
        x: root.selecting ? 12 + 20 + 12 : 0
        width: root.width - x
        spacing: 4
        Behavior on x { enabled: !root.still; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        TimelineMeetingRow {
            id: row
            width: parent.width
            entry: root.entry
            container: root.container
        }
        VeltoText {
            id: checkingLine
            objectName: "checkingLine"
            visible: root.selecting && root.checking
            text: VeltoStrings.text("mac.home.bulk.checking")
            font: VeltoType.style("caption")
            color: VeltoTheme.current.inkSecondary
        }
    }
    // Inside the card's edge: the timeline's clip keeps nothing outside it.
    VeltoFocusRing {
        anchors.margins: 0
        shown: root.activeFocus
        cornerRadius: 12 - stroke
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.activate()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => root.showMenu(point.position.x, point.position.y)
    }
    HoverHandler {
        id: hover
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    ToolTip.visible: hover.hovered && (root.cardState.tooltip || "").length > 0
    ToolTip.delay: 500
    ToolTip.text: root.cardState.tooltip || ""

    // The card's menu, made the first time it is asked for.
    Loader {
        id: rowMenuLoader
        active: false
        sourceComponent: Menu {
            id: rowMenu
            objectName: "rowMenu"
            property var entries: []
            function has(action) {
                for (let i = 0; i < rowMenu.entries.length; ++i)
                    if (rowMenu.entries[i].action === action) return true
                return false
            }
            MenuItem {
                objectName: "rowMenu.rename"
                visible: rowMenu.has("rename")
                height: visible ? implicitHeight : 0
                text: VeltoStrings.text("mac.home.timeline.rename")
                Accessible.name: text
                onTriggered: root.bulk.renameCard(root.entry.key)
            }
            MenuItem {
                objectName: "rowMenu.delete"
                visible: rowMenu.has("delete")
                height: visible ? implicitHeight : 0
                text: VeltoStrings.text("mac.home.timeline.delete")
                Accessible.name: text
                palette.windowText: VeltoTheme.current.dangerInk
                onTriggered: root.bulk.deleteCard(root.entry.key)
            }
        }
    }
}
