import QtQuick
import Velto.Kit

// One card of the meeting-mode choice: the icon tile and the selection mark over the title and
// its wrapping detail, 14 in, radius 11; the accent while selected, drawn at 55 % when disabled.
// The whole card takes clicks, with the pointing hand; it is read out as its title and detail.
Item {
    id: root
    required property string icon
    required property string title
    required property string detail
    property bool selected: false
    property VeltoPalette palette: VeltoTheme.current
    // The width the card asks for with its detail on one line.
    readonly property real idealWidth: Math.max(36 + 8 + 18, titleMetrics.advanceWidth, detailMetrics.advanceWidth) + 28
    readonly property real contentHeight: content.height + 28
    signal activated()

    implicitHeight: root.contentHeight
    opacity: root.enabled ? 1 : 0.55
    Accessible.role: Accessible.Button
    Accessible.name: root.title + ", " + root.detail
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: if (root.enabled) root.activated()

    TextMetrics { id: titleMetrics; text: root.title; font: VeltoType.fixed(14, VeltoType.Semibold) }
    TextMetrics { id: detailMetrics; text: root.detail; font: VeltoType.fixed(13, VeltoType.Regular) }

    Rectangle {
        objectName: "meetingModeCardBackground"
        anchors.fill: parent
        radius: 11
        readonly property color fill: root.selected ? root.palette.accentSoft : root.palette.surfaceSecondary
        color: Qt.rgba(fill.r, fill.g, fill.b, 0.45)
        border.width: root.selected ? 1.5 : 1
        border.color: root.selected ? root.palette.selection : root.palette.hairline
    }
    Column {
        id: content
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12
        Item {
            width: parent.width
            height: 36
            Rectangle {
                objectName: "meetingModeIconTile"
                width: 36
                height: 36
                radius: 9
                color: root.selected ? root.palette.accentSoft : root.palette.surface
                border.width: 1
                border.color: root.selected ? Qt.rgba(root.palette.selection.r, root.palette.selection.g, root.palette.selection.b, 0.25)
                                            : root.palette.hairline
                PhIcon {
                    anchors.centerIn: parent
                    systemName: root.icon
                    size: 19
                    color: root.selected ? root.palette.selection : root.palette.inkSecondary
                    palette: root.palette
                }
            }
            VeltoSelectionIcon {
                objectName: "meetingModeSelection"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                isSelected: root.selected
                palette: root.palette
            }
        }
        Column {
            width: parent.width
            spacing: 5
            VeltoText {
                objectName: "meetingModeTitle"
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: root.title
                font: VeltoType.fixed(14, VeltoType.Semibold)
                color: root.palette.ink
                palette: root.palette
                Accessible.ignored: true
            }
            VeltoText {
                objectName: "meetingModeDetail"
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: root.detail
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
                Accessible.ignored: true
            }
        }
    }
    HoverHandler {
        // Disabled items get no hover of their own.
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        objectName: "meetingModeTap"
        enabled: root.enabled
        onTapped: root.activated()
    }
}
