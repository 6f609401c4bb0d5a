import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Integrations
import Velto.Folders

// A folder's recap channel: the title and what it does, then either the summary (the channel in
// use and the connection that posts it, or none) with change and stop for the people who manage
// the folder, or the editor (the connection when there are two or more, the channel picker, its
// help, cancel and save). The filing panel disables the whole view offline.
Column {
    id: root
    required property string folderId
    property FolderRecapChannelModel model: null
    property VeltoPalette palette: VeltoTheme.current

    // Whether there is anything to show (the filing panel's divider goes with it).
    readonly property bool shows: root.model !== null && root.model.shown

    objectName: "folderRecapChannel"
    spacing: 8
    visible: root.shows

    Component.onCompleted: if (!root.model) root.model = FoldersEnvironment.recapChannel(root.folderId)

    VeltoText {
        objectName: "recapTitle"
        width: parent.width
        text: VeltoStrings.text("mac.folders.recap.title")
        font: VeltoType.relative(20, VeltoType.Medium, "headline")
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
    VeltoText {
        width: parent.width
        text: VeltoStrings.text("mac.folders.recap.description")
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }

    // The summary row.
    Item {
        objectName: "recapSummary"
        visible: root.model !== null && !root.model.showsEditor
        width: parent.width
        height: Math.max(summaryText.implicitHeight, buttons.implicitHeight)
        PhIcon {
            id: linkIcon
            anchors.verticalCenter: parent.verticalCenter
            systemName: "link"
            size: 18
            color: root.palette.inkSecondary
        }
        Row {
            id: summaryText
            anchors.verticalCenter: parent.verticalCenter
            x: linkIcon.width + 10
            width: parent.width - x - buttons.width - 10
            spacing: 4
            VeltoText {
                id: channelLabel
                objectName: "recapChannelLabel"
                width: Math.min(implicitWidth, summaryText.width - detail.width - 4)
                text: root.model ? root.model.destinationLabel : ""
                elide: Text.ElideRight
                color: root.model && root.model.hasDestination ? root.palette.ink : root.palette.inkSecondary
                palette: root.palette
            }
            VeltoText {
                id: detail
                objectName: "recapChannelDetail"
                visible: text.length > 0
                width: Math.min(implicitWidth, summaryText.width * 0.6)
                text: root.model ? root.model.destinationDetail : ""
                elide: Text.ElideRight
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VeltoSecondaryButton {
                objectName: "recapChange"
                visible: root.model !== null && root.model.showsChange
                color: root.palette.ink
                minWidth: 44
                text: root.model ? root.model.changeTitle : ""
                isEnabled: root.model !== null && root.model.changeEnabled && root.enabled
                palette: root.palette
                onClicked: root.model.beginEditing()
            }
            VeltoQuietButton {
                objectName: "recapStop"
                visible: root.model !== null && root.model.showsStop
                color: root.palette.ink
                minWidth: 44
                text: VeltoStrings.text("mac.folders.recap.stop")
                isEnabled: root.model !== null && !root.model.saving && root.enabled
                palette: root.palette
                Accessible.description: VeltoStrings.text("mac.folders.recap.stop_help")
                ToolTip.visible: hovered
                ToolTip.text: VeltoStrings.text("mac.folders.recap.stop_help")
                ToolTip.delay: 500
                onClicked: root.model.stop()
            }
        }
    }

    // The editor.
    Rectangle {
        objectName: "recapEditor"
        visible: root.model !== null && root.model.showsEditor
        width: parent.width
        height: editor.implicitHeight + 28
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.palette.hairline
        Column {
            id: editor
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Row {
                visible: root.model !== null && root.model.showsTargetPicker
                spacing: 8
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.folders.recap.through")
                    palette: root.palette
                }
                VeltoDropdownMenu {
                    id: through
                    objectName: "recapThrough"
                    anchors.verticalCenter: parent.verticalCenter
                    title: root.model ? root.model.selectedTargetLabel : ""
                    accessibleName: VeltoStrings.text("mac.folders.recap.through")
                    systemImage: "chevron.down"
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Regular
                    isEnabled: root.model !== null && !root.model.saving && root.enabled
                    palette: root.palette
                    Repeater {
                        model: root.model ? root.model.targets : []
                        delegate: VeltoDropdownItem {
                            required property var modelData
                            objectName: "recapThrough." + modelData.id
                            dropdown: through
                            palette: root.palette
                            text: modelData.label
                            systemImage: root.model && modelData.id === root.model.selectedTargetId ? "checkmark" : ""
                            onTriggered: root.model.selectTarget(modelData.id)
                        }
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 4
                VeltoText {
                    text: VeltoStrings.text("mac.folders.recap.channel")
                    palette: root.palette
                }
                RemotePickerView {
                    objectName: "recapChannelPicker"
                    width: parent.width
                    model: root.model ? root.model.picker : null
                    enabled: root.model !== null && !root.model.saving && root.enabled
                    palette: root.palette
                }
                VeltoText {
                    objectName: "recapChannelHelp"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.model ? root.model.channelHelp : ""
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                VeltoSecondaryButton {
                    objectName: "recapCancel"
                    color: root.palette.ink
                    minWidth: 44
                    text: VeltoStrings.text("common.cancel")
                    isEnabled: root.model !== null && !root.model.saving
                    palette: root.palette
                    onClicked: root.model.cancel()
                }
                VeltoProminentButton {
                    objectName: "recapSave"
                    minWidth: 44
                    text: root.model ? root.model.saveTitle : ""
                    isEnabled: root.model !== null && root.model.saveEnabled && root.enabled
                    palette: root.palette
                    onClicked: root.model.save()
                }
            }
        }
    }
}
