import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The sheet that adds meetings to a folder, 560 wide: the title, the help and the folder's
// audience, the search field, the list (350 tall: the placeholder, the rows, Load more), the
// failure and the offline line, and the bar with the count, Cancel (Escape) and Add (Return).
Popup {
    id: root
    // On the accessibility bus: named by its first heading.
    VeltoPopupAccessible { popup: root }
    property FolderMeetingPickerModel model: null
    property VeltoPalette palette: VeltoTheme.current
    signal finished()

    objectName: "folderMeetingPicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 560
    padding: 24
    modal: true
    focus: true
    visible: root.model !== null
    closePolicy: Popup.NoAutoClose
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.18) }
    background: Rectangle { color: root.palette.background; radius: 12; border.color: root.palette.hairline }

    Connections {
        target: root.model
        function onDismissed() { root.close(); root.finished() }
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && root.model !== null && !root.model.working
        onActivated: root.model.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.visible && root.model !== null && root.model.addEnabled
        onActivated: root.model.add()
    }

    contentItem: Column {
        spacing: 18

        VeltoText {
            objectName: "pickerTitle"
            width: parent.width
            text: root.model ? root.model.title : ""
            wrapMode: Text.Wrap
            font: VeltoType.relative(23, VeltoType.Medium, "headline")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        VeltoText {
            width: parent.width
            text: VeltoStrings.text("mac.folders.picker.help")
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            width: parent.width
            visible: text.length > 0
            text: root.model ? root.model.audience : ""
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        TextField {
            objectName: "meetingPickerSearch"
            width: parent.width
            focus: true
            placeholderText: VeltoStrings.text("mac.folders.picker.search")
            text: root.model ? root.model.query : ""
            onTextEdited: root.model.query = text
            Accessible.name: VeltoStrings.text("mac.folders.picker.search")
            color: root.palette.ink
            placeholderTextColor: root.palette.inkTertiary
            selectionColor: root.palette.accentSoft
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: root.palette.fieldSurface
                border.width: 1
                border.color: parent.activeFocus ? root.palette.accent : root.palette.hairline
            }
        }

        ListView {
            id: list
            objectName: "meetingPickerList"
            width: parent.width
            height: 350
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
            model: root.model ? root.model.rows : []
            header: Item {
                width: list.width
                height: placeholder.visible ? placeholder.implicitHeight + 24 : 0
                Column {
                    id: placeholder
                    objectName: "meetingPickerPlaceholder"
                    y: 24
                    width: parent.width
                    spacing: 12
                    visible: root.model !== null && root.model.placeholder.length > 0
                    readonly property string kind: root.model ? root.model.placeholder : ""
                    VeltoEmptyState {
                        width: parent.width
                        symbol: placeholder.kind === "noMatch" ? "magnifyingglass" : "folder"
                        title: VeltoStrings.text(placeholder.kind === "noMatch" ? "mac.folders.picker.no_match"
                                               : placeholder.kind === "allAdded" ? "mac.folders.picker.all_added"
                                               : "mac.folders.picker.empty")
                        message: VeltoStrings.text(placeholder.kind === "noMatch" ? "mac.folders.picker.no_match_help"
                                                 : placeholder.kind === "allAdded" ? "mac.folders.picker.all_added_help"
                                                 : "mac.folders.picker.empty_help")
                        palette: root.palette
                    }
                    VeltoQuietButton {
                        objectName: "meetingPickerShowAll"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: placeholder.kind === "noMatch"
                        text: VeltoStrings.text("mac.folders.picker.show_all")
                        color: root.palette.ink
                        minWidth: 44
                        palette: root.palette
                        onClicked: root.model.showAll()
                    }
                }
            }
            delegate: VeltoRowButton {
                id: row
                required property var modelData
                objectName: "pickerMeeting." + modelData.id
                width: list.width
                minHeight: 44
                isEnabled: modelData.enabled
                text: modelData.title
                palette: root.palette
                Accessible.selected: modelData.selected
                onClicked: root.model.click(modelData.id)
                VeltoIconTooltip { title: row.modelData.tooltip; active: title.length > 0 }

                Row {
                    x: 10
                    width: row.width - 20
                    height: labels.implicitHeight + 20
                    spacing: 12
                    VeltoConversationBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        isVoiceNote: false
                        palette: root.palette
                    }
                    Column {
                        id: labels
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 12 * 2 - 40 - 18
                        spacing: 4
                        VeltoText {
                            width: parent.width
                            text: row.modelData.title
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: VeltoType.style("callout", VeltoType.Medium)
                            palette: root.palette
                        }
                        VeltoText {
                            width: parent.width
                            visible: text.length > 0
                            text: row.modelData.line
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font: VeltoType.style("caption")
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                        VeltoText {
                            text: row.modelData.date
                            font: VeltoType.style("caption")
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        BusyIndicator {
                            objectName: "pickerChecking"
                            anchors.fill: parent
                            visible: row.modelData.checking
                            running: visible
                        }
                        PhIcon {
                            objectName: "pickerMark"
                            anchors.centerIn: parent
                            visible: !row.modelData.checking
                            size: 17
                            systemName: row.modelData.selected ? "checkmark.square.fill" : "square"
                            color: row.modelData.selected ? root.palette.accent : root.palette.inkSecondary
                        }
                    }
                }
            }
            footer: Item {
                width: list.width
                height: more.visible ? more.height + 8 : 0
                VeltoQuietButton {
                    id: more
                    objectName: "meetingPickerLoadMore"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    visible: root.model !== null && root.model.hasMore
                    text: VeltoStrings.text("mac.home.timeline.load_more")
                    color: root.palette.ink
                    minWidth: 44
                    isEnabled: root.model !== null && root.model.loadMoreEnabled
                    palette: root.palette
                    onClicked: root.model.loadMore()
                }
            }
        }

        VeltoText {
            objectName: "meetingPickerFailure"
            width: parent.width
            visible: text.length > 0
            text: root.model ? root.model.failure : ""
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.warningInk
            palette: root.palette
        }
        VeltoText {
            objectName: "meetingPickerOffline"
            width: parent.width
            visible: root.model !== null && !root.model.online
            text: VeltoStrings.text("mac.offline.read_only")
            wrapMode: Text.Wrap
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
        Item {
            width: parent.width
            height: Math.max(cancel.implicitHeight, addButton.implicitHeight)
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                VeltoText {
                    objectName: "meetingPickerCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model ? root.model.selectionText : ""
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    visible: root.model !== null && root.model.working
                    running: visible
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                VeltoQuietButton {
                    id: cancel
                    objectName: "meetingPickerCancel"
                    text: VeltoStrings.text("common.cancel")
                    color: root.palette.ink
                    minWidth: 44
                    isEnabled: root.model !== null && !root.model.working
                    palette: root.palette
                    onClicked: root.model.cancel()
                }
                VeltoProminentButton {
                    id: addButton
                    objectName: "meetingPickerAdd"
                    text: root.model ? root.model.addLabel : ""
                    minWidth: 44
                    isEnabled: root.model !== null && root.model.addEnabled
                    palette: root.palette
                    onClicked: root.model.add()
                }
            }
        }
    }
}
