import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Folders

// The join link of a folder visible by link: its address (elided in the middle; a selectable
// field with the whole address once it takes focus) with the copy button and its summary, or the
// warning of a link that cannot be shared; then reset and stop.
Rectangle {
    id: root
    property FolderPeopleModel model
    property VeltoPalette palette: VeltoTheme.current
    implicitHeight: box.implicitHeight + 24
    radius: 10
    color: "transparent"
    border.color: root.palette.hairline
    border.width: 1

    ColumnLayout {
        id: box
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        RowLayout {
            visible: root.model.showsCopy
            Layout.fillWidth: true
            spacing: 10
            Item {
                Layout.fillWidth: true
                implicitHeight: urlField.implicitHeight
                VeltoText {
                    objectName: "linkUrl"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    visible: !urlField.activeFocus
                    text: root.model.linkUrl
                    elide: Text.ElideMiddle
                    palette: root.palette
                }
                TextField {
                    id: urlField
                    objectName: "linkUrlField"
                    anchors.fill: parent
                    opacity: activeFocus ? 1 : 0
                    readOnly: true
                    selectByMouse: true
                    text: root.model.linkUrl
                    color: root.palette.ink
                    background: null
                    leftPadding: 0
                    Accessible.name: root.model.linkUrl
                }
            }
            VeltoSecondaryButton {
                objectName: "copyLinkButton"
                text: VeltoStrings.text(root.model.copied ? "mac.folders.link.copied" : "mac.folders.link.copy")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.model.copyLink()
            }
        }
        VeltoText {
            objectName: "linkSummary"
            visible: root.model.showsCopy
            Layout.fillWidth: true
            text: root.model.linkSummary
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            objectName: "linkStatus"
            visible: !root.model.showsCopy
            Layout.fillWidth: true
            text: root.model.linkStatusText
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.warningInk
            palette: root.palette
        }
        RowLayout {
            spacing: 12
            enabled: root.model.online
            VeltoSecondaryButton {
                objectName: "resetLinkButton"
                isEnabled: root.model.online
                text: VeltoStrings.text("mac.folders.link.reset")
                color: root.palette.ink
                minWidth: 44
                palette: root.palette
                onClicked: root.model.openLinkSheet(true)
            }
            VeltoQuietButton {
                objectName: "stopLinkButton"
                isEnabled: root.model.online
                implicitHeight: 44
                text: VeltoStrings.text("mac.folders.link.stop")
                palette: root.palette
                ToolTip.visible: hovered
                ToolTip.text: VeltoStrings.text("mac.folders.link.stop_help")
                onClicked: root.model.stopLink()
            }
        }
    }
}
