import QtQuick
import Velto.Kit

// The titled card of one settings anchor: a header (the title; an optional wrapping subtitle; an
// accessory on the trailing side) over the content on the surface, 16 in, radius 12. Lit while
// `highlighted` (the anchor the page highlights) is its anchor or one of the related anchors: a
// 2-pt selection outline; otherwise 1 pt of outline under increased contrast, else hairline.
// Velto.Settings' SettingsGroup is this card over the settings page's highlight and anchor titles.
Column {
    id: root
    required property string anchor
    property string title
    property string subtitle
    property var relatedAnchors: []
    property alias headerAccessory: accessoryHolder.data
    default property alias content: body.data
    property VeltoPalette palette: VeltoTheme.current
    property string highlighted
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    // The scroll identifier the page looks for.
    readonly property string settingsAnchor: root.anchor
    readonly property bool lit: root.highlighted.length > 0
                                && (root.highlighted === root.anchor || root.relatedAnchors.indexOf(root.highlighted) >= 0)

    objectName: "settingsGroup." + root.anchor
    spacing: 10

    Item {
        objectName: "settingsGroupHeader"
        x: 4
        width: root.width - 8
        height: Math.max(headings.height, accessoryHolder.childrenRect.height)
        Column {
            id: headings
            width: parent.width - accessoryHolder.childrenRect.width - (accessoryHolder.childrenRect.width > 0 ? 12 : 0)
            spacing: 4
            VeltoText {
                objectName: "settingsGroupTitle"
                width: parent.width
                text: root.title
                font: VeltoType.relative(15, VeltoType.Semibold, "headline")
                color: root.palette.ink
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            VeltoText {
                objectName: "settingsGroupSubtitle"
                visible: root.subtitle.length > 0
                width: parent.width
                text: root.subtitle
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        Item {
            id: accessoryHolder
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Rectangle {
        id: card
        objectName: "settingsGroupCard"
        width: root.width
        height: body.height + 32
        radius: 12
        color: root.palette.surface
        Column {
            id: body
            x: 16
            y: 16
            width: card.width - 32
            spacing: 12
        }
        Rectangle {
            objectName: "settingsGroupOutline"
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: root.lit ? 2 : 1
            border.color: root.lit ? root.palette.selection : root.increasedContrast ? root.palette.outline : root.palette.hairline
            Behavior on border.color {
                enabled: !AccessibilitySettings.reduceMotion
                ColorAnimation { duration: root.lit ? 240 : 300; easing.type: Easing.OutQuad }
            }
        }
    }
}
