import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The page of one folder for the route folder(id), under the shell's back header: the header,
// the offline and problem lines and the meetings (a spinner until they load, the empty state, or
// the heading with the search field over the rows); the panel sheet, the rename alert and the
// delete and leave confirmations. A folder the store does not hold shows the unavailable view.
Rectangle {
    id: root
    // Set by the shell's routed page; the page's model comes from the folders environment.
    property var route: null
    property FolderPageModel model: null
    property VeltoPalette palette: VeltoTheme.current
    // The page loads the model it makes from the folders environment for its route; a model
    // handed to it (a preview's sample meetings) shows as it is.
    property bool ownsModel: false
    // The open meeting picker, if any.
    readonly property var picker: pickerLoader.item
    readonly property real columnWidth: Math.max(0, Math.min(900, width - 64))

    objectName: "folderPage"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: root.model ? root.model.name : ""

    onRouteChanged: root.adopt()
    Component.onCompleted: root.adopt()
    // Shown again (a page opened over it closed): it loads again, so that what changed meanwhile,
    // a meeting filed into the folder from its page among it, shows.
    onVisibleChanged: if (root.visible && root.shown && root.ownsModel) root.model.show()
    function adopt() {
        if (!root.model && root.route) {
            root.model = FoldersEnvironment.folderPage(root.route)
            root.ownsModel = root.model !== null
        }
        if (root.ownsModel && !root.shown) {
            root.shown = true
            root.model.show()
        }
    }
    property bool shown: false

    PhUnavailableView {
        objectName: "folderNotFound"
        anchors.fill: parent
        visible: root.model !== null && !root.model.found
        icon: "folder.badge.questionmark"
        title: VeltoStrings.text("mac.folders.detail.not_found")
        palette: root.palette
    }

    Flickable {
        id: flick
        objectName: "folderScroll"
        anchors.fill: parent
        visible: root.model !== null && root.model.found
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.implicitHeight + 32 + 122
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            x: Math.round((flick.width - root.columnWidth) / 2)
            y: 32
            width: root.columnWidth
            spacing: 26

            Loader {
                width: parent.width
                active: root.model !== null
                sourceComponent: FolderPageHeader {
                    objectName: "folderHeader"
                    width: column.width
                    model: root.model
                    palette: root.palette
                    onAddAsked: root.model.addingMeetings = true
                    onRenameAsked: {
                        renameField.text = root.model.name
                        renameDialog.open()
                    }
                    onDeleteAsked: deleteDialog.open()
                    onLeaveAsked: leaveDialog.open()
                }
            }
            VeltoText {
                objectName: "offlineLine"
                width: parent.width
                visible: root.model !== null && !root.model.online
                text: VeltoStrings.text("mac.offline.read_only")
                wrapMode: Text.Wrap
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
                palette: root.palette
            }
            VeltoText {
                objectName: "problemLine"
                width: parent.width
                visible: root.model !== null && root.model.problem.length > 0
                text: root.model ? root.model.problem : ""
                wrapMode: Text.Wrap
                font: VeltoType.style("caption")
                color: root.palette.warningInk
                palette: root.palette
            }
            // The meetings: loading, empty, or listed.
            Item {
                objectName: "meetingsLoading"
                width: parent.width
                height: 48 + 24 + 48
                visible: root.model !== null && !root.model.loaded
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    running: parent.visible
                    Accessible.ignored: true
                }
            }
            Column {
                objectName: "meetingsEmpty"
                width: parent.width
                visible: root.model !== null && root.model.loaded && !root.model.hasMeetings
                topPadding: 24
                bottomPadding: 24
                spacing: 16
                VeltoEmptyState {
                    width: parent.width
                    symbol: "folder"
                    title: VeltoStrings.text("mac.folders.detail.no_meetings")
                    message: VeltoStrings.text("mac.folders.detail.empty_help")
                    palette: root.palette
                }
                VeltoProminentButton {
                    objectName: "emptyAddMeetings"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: root.model !== null && !root.model.archived
                    minWidth: 44
                    text: VeltoStrings.text("mac.folders.add_meetings")
                    systemImage: "plus"
                    isEnabled: root.model !== null && root.model.online
                    palette: root.palette
                    onClicked: root.model.addingMeetings = true
                }
            }
            Column {
                id: meetingsSection
                objectName: "meetingsSection"
                width: parent.width
                visible: root.model !== null && root.model.hasMeetings
                spacing: 14
                readonly property bool wide: heading.implicitWidth + 24 + 240 <= width

                Item {
                    width: parent.width
                    height: meetingsSection.wide ? Math.max(heading.implicitHeight, search.implicitHeight)
                                                 : heading.implicitHeight + 12 + search.implicitHeight
                    VeltoText {
                        id: heading
                        objectName: "meetingsHeading"
                        y: meetingsSection.wide ? (parent.height - height) / 2 : 0
                        text: VeltoStrings.text("mac.folders.detail.meetings")
                        font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                        palette: root.palette
                        Accessible.role: Accessible.Heading
                    }
                    FolderSearchField {
                        id: search
                        objectName: "meetingsSearch"
                        x: meetingsSection.wide ? parent.width - width : 0
                        y: meetingsSection.wide ? (parent.height - height) / 2 : heading.implicitHeight + 12
                        width: meetingsSection.wide ? 240 : parent.width
                        title: VeltoStrings.text("mac.folders.detail.search")
                        text: root.model ? root.model.query : ""
                        palette: root.palette
                        onTextChanged: if (root.model && root.model.query !== text) root.model.query = text
                    }
                }
                Rectangle { width: parent.width; height: 1; color: root.palette.hairline }
                Column {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.model ? root.model.meetings : []
                        FolderMeetingRow {
                            id: row
                            required property var modelData
                            meeting: modelData
                            model: root.model
                            width: parent.width
                            palette: root.palette
                            inView: {
                                void flick.contentY
                                void flick.height
                                const at = row.mapToItem(flick.contentItem, 0, 0).y
                                return at + row.height > flick.contentY && at < flick.contentY + flick.height
                            }
                        }
                    }
                    VeltoText {
                        objectName: "meetingsNoMatch"
                        width: parent.width
                        visible: root.model !== null && root.model.showsNoMatch
                        topPadding: 24
                        bottomPadding: 24
                        horizontalAlignment: Text.AlignHCenter
                        text: VeltoStrings.text("mac.folders.detail.no_match")
                        font: VeltoType.style("callout")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
            }
        }
    }

    Loader {
        objectName: "panelSlot"
        active: root.model !== null && root.model.found && root.model.panel.length > 0
        sourceComponent: FolderPanelSheet {
            model: root.model
            palette: root.palette
        }
    }
    // The meeting picker, made for each add and gone when it closes.
    Loader {
        id: pickerLoader
        objectName: "pickerSlot"
        active: root.model !== null && root.model.addingMeetings
        sourceComponent: FolderMeetingPicker {
            model: root.model.meetingPicker()
            palette: root.palette
            onFinished: root.model.addingMeetings = false
        }
    }

    VeltoDialog {
        id: renameDialog
        objectName: "renameFolderDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: VeltoStrings.text("mac.folders.detail.rename_title")
        onOpened: renameField.forceActiveFocus()
        TextField {
            id: renameField
            objectName: "renameFolderField"
            width: parent ? parent.width : 340
            placeholderText: VeltoStrings.text("mac.folders.detail.name_placeholder")
            Accessible.name: VeltoStrings.text("mac.folders.detail.name_placeholder")
            onAccepted: {
                renameDialog.close()
                root.model.rename(renameField.text)
            }
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "renameFolderConfirm"
                text: VeltoStrings.text("mac.folders.detail.rename_confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: {
                    renameDialog.close()
                    root.model.rename(renameField.text)
                }
            }
            VeltoDialogButton {
                objectName: "renameFolderCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
    VeltoDialog {
        id: deleteDialog
        objectName: "deleteFolderDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: root.model ? root.model.deleteTitle : ""
        Label {
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.model ? root.model.deleteMessage : ""
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "deleteFolderConfirm"
                text: VeltoStrings.text("mac.folders.detail.delete_confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    deleteDialog.close()
                    root.model.confirmDelete()
                }
            }
            VeltoDialogButton {
                objectName: "deleteFolderCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
    VeltoDialog {
        id: leaveDialog
        objectName: "leaveFolderDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: root.model ? root.model.leaveTitle : ""
        Label {
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.folders.leave.confirm_message")
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "leaveFolderConfirm"
                text: VeltoStrings.text("mac.folders.leave.button")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    leaveDialog.close()
                    root.model.confirmLeave()
                }
            }
            VeltoDialogButton {
                objectName: "leaveFolderCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
