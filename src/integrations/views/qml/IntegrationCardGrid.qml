import QtQuick
import Velto.Kit

// Cards in as many columns of at least 290 as fit, 12 apart both ways; each row as tall as its
// tallest card, cards aligned at the top (cards differ in height, so no GridView). Rows are made
// lazily: a row is created once it comes within a screen of the enclosing scroll area's view and
// then kept; until then it holds an estimated height. Without a scroll area every row is made.
// Cells are integration cards unless a `cell` component says otherwise.
Column {
    id: root
    property var cards: []
    property VeltoPalette palette: VeltoTheme.current
    // What one cell shows; its item reads its entry as `parent.modelData`. Integration cards by default.
    property Component cell: null
    // The scroll area whose view decides which rows are made; the nearest enclosing one by default.
    property Flickable flickable: null
    readonly property int columns: Math.max(1, Math.floor((root.width + 12) / (290 + 12)))
    readonly property real cellWidth: (root.width - (root.columns - 1) * 12) / root.columns
    readonly property real estimatedRowHeight: 120
    signal open(var card)

    Component {
        id: integrationCell
        IntegrationCard {
            card: parent ? parent.modelData : ({})
            width: parent ? parent.width : 0
            palette: root.palette
            onOpen: root.open(card)
        }
    }

    spacing: 12
    Component.onCompleted: {
        for (let p = root.parent; p && !root.flickable; p = p.parent)
            if (p instanceof Flickable) root.flickable = p
        root.makeNearRows()
    }
    onCardsChanged: Qt.callLater(root.makeNearRows)
    onColumnsChanged: Qt.callLater(root.makeNearRows)
    onYChanged: Qt.callLater(root.makeNearRows)
    Connections {
        target: root.flickable
        function onContentYChanged() { Qt.callLater(root.makeNearRows) }
        function onHeightChanged() { Qt.callLater(root.makeNearRows) }
    }

    // Makes the rows within one view height of the part the scroll area shows (every row without
    // one); a made row stays.
    function makeNearRows() {
        // Rows just added are placed at the next layout pass: place them now.
        root.forceLayout()
        const f = root.flickable
        let top = -Infinity
        let bottom = Infinity
        if (f && f.contentItem) {
            const shown = root.mapFromItem(f.contentItem, 0, f.contentY).y
            top = shown - f.height
            bottom = shown + 2 * f.height
        }
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && !row.made && row.y + row.height >= top && row.y <= bottom) row.made = true
        }
    }

    Repeater {
        id: rows
        model: Math.ceil(root.cards.length / root.columns)
        onItemAdded: Qt.callLater(root.makeNearRows)
        Loader {
            id: rowHolder
            required property int index
            property bool made: false
            objectName: "integrationCardRow." + rowHolder.index
            width: root.width
            height: rowHolder.item ? rowHolder.item.implicitHeight : root.estimatedRowHeight
            active: rowHolder.made
            onLoaded: Qt.callLater(root.makeNearRows)
            sourceComponent: Row {
                spacing: 12
                Repeater {
                    model: root.cards.slice(rowHolder.index * root.columns, (rowHolder.index + 1) * root.columns)
                    Loader {
                        // The cell's entry, for a `cell` component (its item's parent is this loader).
                        required property var modelData
                        width: root.cellWidth
                        sourceComponent: root.cell ? root.cell : integrationCell
                    }
                }
            }
        }
    }
}
