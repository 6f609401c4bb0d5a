import QtQuick
import Velto.Kit

// How the integration is used: one line per entry, each after a check mark, on a card.
Rectangle {
    id: root
    property var lines: []
    property VeltoPalette palette: VeltoTheme.current

    objectName: "howUsed"
    implicitHeight: rows.implicitHeight + 36
    radius: 12
    color: root.palette.surface
    border.width: 1
    border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline

    Column {
        id: rows
        x: 18
        y: 18
        width: root.width - 36
        spacing: 12
        Repeater {
            model: root.lines
            delegate: Row {
                id: line
                required property string modelData
                width: rows.width
                spacing: 12
                PhIcon {
                    y: 1 + 2
                    systemName: "checkmark.circle.fill"
                    size: 16
                    color: root.palette.selection
                    palette: root.palette
                }
                VeltoText {
                    width: line.width - 28
                    text: line.modelData
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.fixed(14, VeltoType.Regular)
                    color: root.palette.ink
                    palette: root.palette
                }
            }
        }
    }
}
