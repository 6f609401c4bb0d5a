import QtQuick
import QtQuick.Layouts
import Velto.Kit

// One active link of the share-links sheet: its scope and day, the copy and turn-off buttons.
Rectangle {
    id: root
    required property var link
    property bool revoking: false
    property VeltoPalette palette: VeltoTheme.current
    signal copy()
    signal turnOff()

    objectName: "shareLinkRow"
    implicitHeight: row.implicitHeight + 24
    radius: 10
    color: root.palette.surfaceSecondary
    Accessible.role: Accessible.ListItem
    Accessible.name: root.link.scopeName

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        PhIcon {
            systemName: "link"
            size: 16
            color: root.palette.inkSecondary
        }
        ColumnLayout {
            spacing: 4
            VeltoText {
                objectName: "shareLinkScope"
                text: root.link.scopeName
                font: VeltoType.style("body", VeltoType.Medium)
                palette: root.palette
            }
            VeltoText {
                text: root.link.created
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
        VeltoSecondaryButton {
            objectName: "shareLinkCopy"
            text: root.link.copyLabel
            color: root.palette.ink
            minWidth: 44
            isEnabled: root.link.canCopy
            palette: root.palette
            onClicked: root.copy()
        }
        VeltoQuietButton {
            objectName: "shareLinkTurnOff"
            text: VeltoStrings.text("mac.share.links.turn_off")
            color: root.palette.dangerInk
            minWidth: 44
            isEnabled: !root.revoking
            palette: root.palette
            onClicked: root.turnOff()
        }
    }
}
