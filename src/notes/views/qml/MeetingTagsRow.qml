import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Notes

// The topic tags of a meeting under its note: chips, the add and suggest buttons, and the line
// for a problem or "no topics". The page owns the model; the row only tells it when it is on screen.
Column {
    id: root
    property MeetingTagsModel model
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool increasedContrast: AccessibilitySettings.increasedContrast

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.tags.row.accessibility")

    Component.onCompleted: if (root.model) root.model.setOnScreen(true)
    Component.onDestruction: if (root.model) root.model.setOnScreen(false)

    VeltoChipFlow {
        id: flow
        objectName: "tagsFlow"
        width: root.width
        spacing: 6

        Repeater {
            model: root.model ? root.model.tags : []
            delegate: Rectangle {
                id: chip
                required property var modelData
                objectName: "chip:" + modelData.id
                readonly property bool pending: modelData.pending
                implicitHeight: Math.max(28, content.implicitHeight)
                implicitWidth: content.implicitWidth + 10 + (root.model.canTag ? 2 : 10)
                radius: 8
                color: root.palette.surfaceSecondary
                border.width: root.increasedContrast ? 1 : 0
                border.color: root.palette.outline

                Row {
                    id: content
                    objectName: "chipContent"
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    VeltoQuietButton {
                        objectName: "undo"
                        visible: chip.pending
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.tags.chip.undo")
                        // The kit may have no image for the symbol; then the label stands alone.
                        systemImage: PhIcons.hasImage(PhIcons.iconName("arrow.uturn.backward")) ? "arrow.uturn.backward" : ""
                        size: VeltoButtons.Inline
                        minWidth: 44
                        color: root.palette.accentInk
                        Accessible.name: AppStrings.tagsChipUndoAccessibility(chip.modelData.name)
                        ToolTip.text: AppStrings.tagsChipRestoreHelp(chip.modelData.name)
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        onClicked: root.model.undoRemoval(chip.modelData.id)
                    }
                    VeltoText {
                        visible: !chip.pending
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.modelData.name
                        textFormat: Text.PlainText
                        font: VeltoType.fixed(12, VeltoType.Medium)
                        color: root.palette.inkSecondary
                    }
                    VeltoRowButton {
                        objectName: "remove"
                        visible: !chip.pending && root.model.canTag
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 28
                        highlightsOnHover: true
                        horizontalPadding: 0
                        isEnabled: !root.model.busy
                        Accessible.name: AppStrings.tagsChipRemoveAccessibility(chip.modelData.name)
                        onClicked: root.model.scheduleRemoval(chip.modelData.id)
                        PhIcon {
                            x: (26 - width) / 2
                            systemName: "xmark"
                            size: 9
                            color: root.palette.inkSecondary
                        }
                    }
                }
            }
        }

        VeltoQuietButton {
            objectName: "addTag"
            visible: root.model !== null && root.model.canAdd
            text: VeltoStrings.text("mac.tags.row.add")
            systemImage: "plus"
            size: VeltoButtons.Inline
            minWidth: 44
            color: root.palette.ink
            isEnabled: root.model !== null && !root.model.busy
            ToolTip.text: VeltoStrings.text("mac.tags.row.add_help")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: root.model.startAdding()
        }
        VeltoQuietButton {
            objectName: "suggestTags"
            visible: root.model !== null && root.model.canSuggest
            text: VeltoStrings.text(root.model !== null && root.model.busy ? "mac.tags.row.suggesting"
                                                                           : "mac.tags.row.suggest")
            size: VeltoButtons.Inline
            minWidth: 44
            color: root.palette.ink
            isEnabled: root.model !== null && !root.model.busy
            ToolTip.text: VeltoStrings.text("mac.tags.row.suggest_help")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: root.model.suggest()
        }
    }

    VeltoText {
        objectName: "tagsLine"
        readonly property bool hasProblem: root.model !== null && root.model.problemLine !== ""
        visible: hasProblem || (root.model !== null && root.model.showsNoTopics)
        width: root.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: hasProblem ? root.model.problemLine : VeltoStrings.text("mac.notes_writer.no_topics")
        font: VeltoType.style("caption")
        color: hasProblem ? root.palette.warningInk : root.palette.inkSecondary
    }

    Popup {
        id: addAlert
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: addAlert }
        objectName: "addAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.model !== null && root.model.adding
        onClosed: if (root.model) root.model.adding = false
        padding: 16
        background: Rectangle {
            radius: 12
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
        }
        contentItem: Column {
            spacing: 10
            width: 280
            VeltoText {
                text: VeltoStrings.text("mac.tags.add.title")
                font: VeltoType.style("headline")
                color: root.palette.ink
            }
            VeltoText {
                width: 280
                wrapMode: Text.Wrap
                text: VeltoStrings.text("mac.tags.add.message")
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
            }
            TextField {
                id: nameField
                objectName: "tagName"
                width: 280
                placeholderText: VeltoStrings.text("mac.tags.add.placeholder")
                text: root.model ? root.model.newName : ""
                onTextEdited: root.model.newName = text
                onAccepted: confirm.clicked()
            }
            Row {
                spacing: 8
                anchors.right: parent.right
                VeltoSecondaryButton {
                    objectName: "cancelAdd"
                    text: VeltoStrings.text("common.cancel")
                    onClicked: addAlert.close()
                }
                VeltoProminentButton {
                    id: confirm
                    objectName: "confirmAdd"
                    text: VeltoStrings.text("mac.tags.add.confirm")
                    onClicked: {
                        addAlert.close()
                        root.model.submitNewTag()
                    }
                }
            }
        }
    }
}
