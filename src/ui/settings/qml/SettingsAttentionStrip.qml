import QtQuick
import Velto.Kit
import Velto.Settings

// What needs attention, one row per item on the warning tint: the triangle, the message (wrapping),
// and the item's action as an underlined link. With `workspaceNoticeOnly` only the policy notice,
// else every item but it; nothing at all, and no space, when none is left.
Rectangle {
    id: root
    property bool workspaceNoticeOnly: false
    property SettingsAttentionModel model: SettingsEnvironment.attention
    property VeltoPalette palette: VeltoTheme.current
    readonly property var items: root.model ? (root.workspaceNoticeOnly ? root.model.noticeItems : root.model.items) : []

    objectName: root.workspaceNoticeOnly ? "settingsNoticeStrip" : "settingsAttentionStrip"
    visible: root.items.length > 0
    height: visible ? rows.height + 8 : 0
    radius: 12
    color: root.palette.warningSoft

    Column {
        id: rows
        x: 14
        y: 4
        width: root.width - 28
        spacing: 12
        Repeater {
            model: root.items
            delegate: Item {
                id: item
                required property var modelData
                objectName: "attentionItem." + modelData.id
                width: rows.width
                height: Math.max(message.implicitHeight, action.height)
                PhIcon {
                    id: mark
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "exclamationmark.triangle"
                    size: 16
                    color: root.palette.warningInk
                    palette: root.palette
                }
                VeltoText {
                    id: message
                    x: mark.width + 12
                    width: parent.width - x - 8 - action.width - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.modelData.message
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.fixed(13, VeltoType.Regular)
                    color: root.palette.ink
                    palette: root.palette
                }
                VeltoRowButton {
                    id: action
                    objectName: "attentionAction." + item.modelData.id
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    highlightsOnHover: true
                    minWidth: 0
                    minHeight: 44
                    horizontalPadding: 12
                    isSelected: false
                    text: item.modelData.action
                    palette: root.palette
                    onClicked: root.model.perform(item.modelData.id)
                    VeltoText {
                        x: 12
                        height: 44
                        verticalAlignment: Text.AlignVCenter
                        text: item.modelData.action
                        readonly property font base: VeltoType.fixed(13, VeltoType.Regular)
                        font.family: base.family
                        font.pixelSize: base.pixelSize
                        font.weight: base.weight
                        font.underline: true
                        color: root.palette.warningInk
                        palette: root.palette
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
