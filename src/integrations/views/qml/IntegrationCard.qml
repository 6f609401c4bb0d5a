import QtQuick
import Velto.Kit
import Velto.Integrations

// One integration as a card that is a single button: the tile and the standing chip, the name
// and subtitle, then the notice (warning ink, never dimmed) or the description on two lines.
// Greyed dims the tile, names and description; busy disables and dims the whole card.
Rectangle {
    id: root
    // {slug, name, category, subtitle, body, notice, chipText, chipStyle, greyed, busy}
    required property var card
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    readonly property bool greyed: !!root.card.greyed
    readonly property bool busy: !!root.card.busy
    readonly property bool hovering: hover.hovered
    signal open()

    objectName: "integrationCard." + root.card.slug
    implicitHeight: stack.implicitHeight + 32
    height: implicitHeight
    radius: 12
    color: root.palette.surface
    border.width: 1
    border.color: root.hovering ? root.palette.hairlineStrong
                : root.increasedContrast ? root.palette.outline : root.palette.hairline
    opacity: root.busy ? 0.7 : 1
    Accessible.role: Accessible.Button
    Accessible.name: root.card.name

    Column {
        id: stack
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(tile.height, chip.visible ? chip.height : 0)
            IntegrationTile {
                id: tile
                slug: root.card.slug
                category: root.card.category
                opacity: root.greyed ? 0.55 : 1
                palette: root.palette
            }
            Chip {
                id: chip
                anchors.right: parent.right
                visible: (root.card.chipText || "").length > 0
                text: root.card.chipText || ""
                style: root.card.chipStyle || "quiet"
                palette: root.palette
            }
        }
        Column {
            width: parent.width
            spacing: 2
            opacity: root.greyed ? 0.55 : 1
            VeltoText {
                objectName: "integrationCardName"
                width: parent.width
                text: root.card.name
                maximumLineCount: 1
                elide: Text.ElideRight
                font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                color: root.palette.ink
                palette: root.palette
            }
            VeltoText {
                objectName: "integrationCardSubtitle"
                width: parent.width
                text: root.card.subtitle
                maximumLineCount: 1
                elide: Text.ElideRight
                font: VeltoType.fixed(12, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoText {
            id: body
            readonly property bool isNotice: (root.card.notice || "").length > 0
            objectName: isNotice ? "integrationCardNotice" : "integrationCardBody"
            width: parent.width
            text: isNotice ? root.card.notice : root.card.body
            wrapMode: Text.Wrap
            maximumLineCount: isNotice ? 1000 : 2
            elide: isNotice ? Text.ElideNone : Text.ElideRight
            height: isNotice ? implicitHeight : twoLines.height
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: isNotice ? root.palette.warningInk : root.palette.inkSecondary
            opacity: !isNotice && root.greyed ? 0.7 : 1
            palette: root.palette
        }
        TextMetrics {
            id: twoLinesMetrics
            font: body.font
            text: "M"
        }
        Item {
            id: twoLines
            visible: false
            height: Math.ceil(twoLinesMetrics.height) * 2
        }
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        objectName: "integrationCardTap"
        enabled: !root.busy
        onTapped: root.open()
    }
}
