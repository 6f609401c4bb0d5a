import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The folders section: one scrolling column, at most 900 wide and centred, with the header and
// its new-folder button, the policy, offline and problem lines, then the empty state or the
// search field with the folders, the shared folders to join and the archived group. Built afresh
// each time the section shows; the store reloads then and whenever the application comes back.
Rectangle {
    id: root
    property FoldersPageModel model: null
    property VeltoPalette palette: VeltoTheme.current
    // The page loads the model it makes from the folders environment; a model handed to it (a
    // preview's sample list) shows as it is.
    property bool ownsModel: false
    readonly property real columnWidth: Math.max(0, Math.min(900, width - 64))

    objectName: "foldersPage"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: VeltoStrings.text("mac.folders.page.title")

    Component.onCompleted: {
        if (!root.model) {
            root.model = FoldersEnvironment.foldersPage()
            root.ownsModel = root.model !== null
        }
        if (root.ownsModel) root.model.show()
    }

    function newFolder() {
        nameField.text = ""
        namingDialog.open()
    }

    Flickable {
        id: flick
        objectName: "foldersScroll"
        anchors.fill: parent
        visible: root.model !== null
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
            spacing: 24

            // 1. The header.
            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, newButton.visible ? newButton.implicitHeight : 0)
                VeltoText {
                    id: title
                    objectName: "foldersTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.folders.page.title")
                    font: VeltoType.relative(29, VeltoType.Medium, "title2")
                    palette: root.palette
                    Accessible.role: Accessible.Heading
                }
                VeltoProminentButton {
                    id: newButton
                    objectName: "newFolderButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model !== null && root.model.showsHeaderCreate
                    minWidth: 120
                    text: VeltoStrings.text("mac.folders.page.new")
                    isEnabled: root.model !== null && root.model.createEnabled
                    palette: root.palette
                    Accessible.description: root.model ? root.model.createHelp : ""
                    ToolTip.visible: hovered && root.model !== null && root.model.createHelp.length > 0
                    ToolTip.text: root.model ? root.model.createHelp : ""
                    ToolTip.delay: 500
                    onClicked: root.newFolder()
                }
            }
            // 2–4. The policy, offline and problem lines.
            VeltoText {
                objectName: "policyLine"
                width: parent.width
                visible: root.model !== null && root.model.policyLine.length > 0
                text: root.model ? root.model.policyLine : ""
                wrapMode: Text.Wrap
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
                palette: root.palette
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
            // 5. The empty state.
            Item {
                objectName: "foldersEmpty"
                width: parent.width
                visible: root.model !== null && !root.model.hasFolders
                height: Math.max(400, empty.implicitHeight)
                Column {
                    id: empty
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 14
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/Velto/Folders/images/FolderEmpty.svg"
                        sourceSize: Qt.size(190, 145)
                        width: 190
                        height: 145
                        fillMode: Image.PreserveAspectFit
                        opacity: 0.8
                        Accessible.ignored: true
                    }
                    VeltoText {
                        objectName: "foldersEmptyTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: VeltoStrings.text("mac.folders.page.empty.title")
                        wrapMode: Text.Wrap
                        font: VeltoType.fixed(14, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                        bottomPadding: 8
                    }
                    VeltoProminentButton {
                        objectName: "emptyCreateButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: root.model !== null && root.model.showsCreate
                        minWidth: 44
                        text: VeltoStrings.text("mac.folders.page.empty.create")
                        isEnabled: root.model !== null && root.model.createEnabled
                        palette: root.palette
                        onClicked: root.newFolder()
                    }
                }
            }
            // 6. The search field and the folders.
            Column {
                objectName: "folderList"
                width: parent.width
                visible: root.model !== null && root.model.hasFolders
                spacing: 8
                FolderSearchField {
                    objectName: "foldersSearch"
                    width: parent.width
                    title: VeltoStrings.text("mac.folders.library.search")
                    text: root.model ? root.model.query : ""
                    palette: root.palette
                    onTextChanged: if (root.model && root.model.query !== text) root.model.query = text
                }
                Item { width: 1; height: 4 }
                Repeater {
                    model: root.model ? root.model.visibleFolders : []
                    FolderRowCard {
                        required property var modelData
                        folder: modelData
                        width: parent.width
                        palette: root.palette
                        onOpened: (id) => root.model.open(id)
                    }
                }
                VeltoText {
                    objectName: "foldersNoMatch"
                    width: parent.width
                    visible: root.model !== null && root.model.showsNoMatch
                    topPadding: 24
                    bottomPadding: 24
                    text: VeltoStrings.text("mac.folders.library.no_match")
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
            // 7. The shared folders to join.
            Column {
                objectName: "sharedFolders"
                width: parent.width
                visible: root.model !== null && root.model.joinableFolders.length > 0
                topPadding: 12
                spacing: 16
                Row {
                    spacing: 8
                    VeltoText {
                        id: browseTitle
                        text: VeltoStrings.text("mac.folders.browse.title")
                        font: VeltoType.relative(20, VeltoType.Medium, "headline")
                        palette: root.palette
                        Accessible.role: Accessible.Heading
                    }
                    VeltoText {
                        objectName: "sharedFoldersCount"
                        anchors.baseline: browseTitle.baseline
                        text: root.model ? root.model.joinableCount : ""
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                VeltoText {
                    width: Math.min(620, parent.width)
                    text: VeltoStrings.text("mac.folders.browse.subtitle")
                    wrapMode: Text.Wrap
                    font: VeltoType.style("callout")
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
                Column {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.model ? root.model.joinableFolders : []
                        SharedFolderRow {
                            required property var modelData
                            folder: modelData
                            width: parent.width
                            palette: root.palette
                            onOpened: (id) => root.model.open(id)
                            onJoined: (id) => root.model.join(id)
                        }
                    }
                }
            }
            // 8. The archived group.
            Column {
                objectName: "archivedGroup"
                width: parent.width
                visible: root.model !== null && root.model.archivedFolders.length > 0
                spacing: 8
                VeltoRowButton {
                    id: archivedToggle
                    objectName: "archivedToggle"
                    minHeight: 32
                    horizontalPadding: 4
                    text: root.model ? root.model.archivedTitle : ""
                    palette: root.palette
                    Accessible.role: Accessible.Button
                    Accessible.checkable: true
                    Accessible.checked: root.model !== null && root.model.showsArchived
                    onClicked: root.model.showsArchived = !root.model.showsArchived
                    Row {
                        spacing: 6
                        PhIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            systemName: root.model && root.model.showsArchived ? "chevron.down" : "chevron.right"
                            size: 12
                            color: root.palette.inkSecondary
                        }
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: archivedToggle.text
                            font: VeltoType.style("callout", VeltoType.Medium)
                            color: root.palette.inkSecondary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                    }
                }
                Column {
                    objectName: "archivedFolders"
                    width: parent.width
                    visible: root.model !== null && root.model.showsArchived
                    topPadding: 8
                    spacing: 10
                    Repeater {
                        model: root.model && root.model.showsArchived ? root.model.archivedFolders : []
                        FolderRowCard {
                            required property var modelData
                            folder: modelData
                            width: parent.width
                            palette: root.palette
                            onOpened: (id) => root.model.open(id)
                        }
                    }
                }
            }
        }
    }

    // The new-folder dialog: a name, Create (while the name has more than blanks) and Cancel.
    VeltoDialog {
        id: namingDialog
        objectName: "newFolderDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: VeltoStrings.text("mac.folders.page.new_title")
        onOpened: nameField.forceActiveFocus()

        TextField {
            id: nameField
            objectName: "newFolderName"
            width: parent ? parent.width : 340
            placeholderText: VeltoStrings.text("mac.folders.page.name_placeholder")
            Accessible.name: VeltoStrings.text("mac.folders.page.name_placeholder")
            onAccepted: if (createButton.enabled) createButton.clicked()
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                id: createButton
                objectName: "newFolderCreate"
                text: VeltoStrings.text("mac.folders.page.create")
                Accessible.name: text
                enabled: root.model !== null && root.model.canCreateNamed(nameField.text)
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: {
                    namingDialog.close()
                    root.model.create(nameField.text)
                }
            }
            VeltoDialogButton {
                objectName: "newFolderCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
