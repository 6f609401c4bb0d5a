import QtQuick
import Velto.Kit

// A settings row that leads somewhere: an icon tile, a medium title over a detail line, and on the
// trailing side the link's button (secondary, compact) when it has a title, else whatever control
// the row is given, or none. The detail can be made selectable, or wrap.
Item {
    id: root
    property string systemName
    property string title
    property string detail
    property bool detailSelectable: false
    property bool alignTop: false
    // The link's button: its title (none without one) and its object name.
    property string linkTitle
    property string linkName: "settingsLink"
    property VeltoPalette palette: VeltoTheme.current
    default property alias accessory: accessoryHolder.data
    signal linkActivated()

    width: parent ? parent.width : 400
    height: Math.max(tile.height, texts.height, accessoryHolder.childrenRect.height)

    Rectangle {
        id: tile
        y: root.alignTop ? 0 : (root.height - height) / 2
        width: 38
        height: 38
        radius: 10
        color: root.palette.surfaceSecondary
        PhIcon {
            anchors.centerIn: parent
            systemName: root.systemName
            size: 19
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
    Column {
        id: texts
        x: tile.width + 14
        y: root.alignTop ? 0 : (root.height - height) / 2
        width: root.width - x - (accessoryHolder.childrenRect.width > 0 ? accessoryHolder.childrenRect.width + 12 : 0)
        spacing: 4
        VeltoText {
            objectName: "helpRowTitle"
            width: parent.width
            text: root.title
            font: VeltoType.fixed(14, VeltoType.Medium)
            color: root.palette.ink
            palette: root.palette
        }
        VeltoText {
            objectName: "helpRowDetail"
            visible: !root.detailSelectable
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.detail
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }
        TextEdit {
            objectName: "helpRowSelectableDetail"
            visible: root.detailSelectable
            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            text: root.detail
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            selectionColor: root.palette.accentSoft
            selectedTextColor: root.palette.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: root.detail.length > 0 ? root.detail : root.title
        }
    }
    Item {
        id: accessoryHolder
        anchors.right: parent.right
        y: (root.height - childrenRect.height) / 2
        width: childrenRect.width
        height: childrenRect.height
        Loader {
            active: root.linkTitle.length > 0
            sourceComponent: VeltoButton {
                objectName: root.linkName
                text: root.linkTitle
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                minWidth: 44
                palette: root.palette
                onClicked: root.linkActivated()
            }
        }
    }
}
