import QtQuick
import Velto.Kit

// A card with the assistant icon and a one-line label (already localized), read out as one.
Rectangle {
    id: root
    property string label
    // The icon's figure (a VeltoAssistantIcon state; `state` itself is every item's state name).
    property int iconState: VeltoAssistantIcon.Thinking
    property VeltoPalette palette: VeltoTheme.current

    // From the label's natural width: the label takes the width the card is given.
    implicitWidth: 32 + 44 + label.implicitWidth
    implicitHeight: row.implicitHeight + 32
    radius: 12
    color: root.palette.surface
    border.color: root.palette.hairline
    border.width: 1

    Accessible.role: Accessible.StaticText
    Accessible.name: root.label

    Row {
        id: row
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12
        VeltoAssistantIcon {
            objectName: "processingIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            state: root.iconState
            level: 0
            palette: root.palette
        }
        VeltoText {
            id: label
            objectName: "processingLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, root.width - 32 - 44)
            text: root.label
            elide: Text.ElideRight
            maximumLineCount: 1
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.style("callout")
            Accessible.ignored: true
        }
    }
}
