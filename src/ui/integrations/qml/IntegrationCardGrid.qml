import QtQuick
import Velto.Kit

// Cards in as many columns of at least 290 as fit, 12 apart both ways; each row as tall as its
// tallest card, cards aligned at the top (cards differ in height, so no GridView).
Column {
    id: root
    property var cards: []
    property VeltoPalette palette: VeltoTheme.current
    readonly property int columns: Math.max(1, Math.floor((root.width + 12) / (290 + 12)))
    readonly property real cellWidth: (root.width - (root.columns - 1) * 12) / root.columns
    signal open(var card)

    spacing: 12
    Repeater {
        model: Math.ceil(root.cards.length / root.columns)
        Row {
            id: row
            required property int index
            spacing: 12
            Repeater {
                model: root.cards.slice(row.index * root.columns, (row.index + 1) * root.columns)
                IntegrationCard {
                    required property var modelData
                    card: modelData
                    width: root.cellWidth
                    palette: root.palette
                    onOpen: root.open(modelData)
                }
            }
        }
    }
}
