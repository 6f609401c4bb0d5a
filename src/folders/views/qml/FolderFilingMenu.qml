import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The filing menu of one meeting: a folder button whose label names where the meeting is filed,
// and a panel with the offline and empty notices, the folders by qualified name (the filed ones
// ticked), the new-folder item with its refusal and, for a series, the follow items. A choice
// goes to the owner through setFolder; the new-folder alert creates a private folder and files
// the meeting into it. Inside another dropdown it is a nested row of that dropdown.
Item {
    id: root
    property FolderFilingMenuModel model: null
    // The owner's inputs.
    property var folderIds: []
    property string seriesUid: ""
    property string seriesTitle: ""
    property bool onlyManaged: false
    property bool filesOnServer: false
    property string titleOverride: ""
    property bool ownerFilesSeries: false
    property bool isEnabled: true
    property string help: VeltoStrings.text("mac.folders.filing.help")
    // Set by an outer dropdown that holds this menu.
    property var dropdown: null
    property bool insideDropdown: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias menu: menu
    signal setFolder(string folderId, bool add)

    objectName: "folderFilingMenu"
    implicitWidth: menu.implicitWidth
    implicitHeight: menu.implicitHeight
    width: root.insideDropdown && parent ? parent.width : implicitWidth

    Component.onCompleted: if (!root.model) root.model = FoldersEnvironment.filingMenu()
    Binding { target: root.model; property: "folderIds"; value: root.folderIds; when: root.model !== null }
    Binding { target: root.model; property: "seriesUid"; value: root.seriesUid; when: root.model !== null }
    Binding { target: root.model; property: "seriesTitle"; value: root.seriesTitle; when: root.model !== null }
    Binding { target: root.model; property: "onlyManaged"; value: root.onlyManaged; when: root.model !== null }
    Binding { target: root.model; property: "filesOnServer"; value: root.filesOnServer; when: root.model !== null }
    Binding { target: root.model; property: "titleOverride"; value: root.titleOverride; when: root.model !== null }
    Binding { target: root.model; property: "ownerFilesSeries"; value: root.ownerFilesSeries; when: root.model !== null }
    Connections {
        target: root.model
        function onSetFolder(folderId, add) { root.setFolder(folderId, add) }
        function onNamingChanged() {
            if (root.model.naming) alert.open()
            else alert.close()
        }
    }

    VeltoDropdownMenu {
        id: menu
        objectName: "filingDropdown"
        anchors.fill: parent
        insideDropdown: root.insideDropdown
        dropdown: root.dropdown
        palette: root.palette
        title: root.model ? root.model.label : ""
        systemImage: "folder"
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Regular
        color: root.palette.ink
        minWidth: 44
        isEnabled: root.isEnabled && root.model !== null
        accessibleDescription: root.help
        ToolTip.visible: menu.trigger.hovered && root.help.length > 0 && !menu.isPresented
        ToolTip.text: root.help
        ToolTip.delay: 500

        VeltoText {
            objectName: "filingOfflineNotice"
            visible: root.model !== null && root.model.showsOfflineNotice
            width: parent ? parent.width : 200
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            text: VeltoStrings.text("mac.offline.read_only")
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            objectName: "filingEmptyNotice"
            visible: root.model !== null && root.model.showsEmptyNotice
            width: parent ? parent.width : 200
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            text: VeltoStrings.text("mac.folders.filing.empty")
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        // One row per folder id: a tick or a text that changes updates its row in place. A folder
        // the meeting cannot be filed into says why under its row (the offline notice above says
        // it for all of them).
        Repeater {
            model: root.model ? root.model.itemIds : []
            Column {
                id: folderRow
                required property string modelData
                readonly property var row: (root.model ? root.model.itemsById[modelData] : undefined)
                                           || ({ text: "", checked: false, enabled: false, tooltip: "" })
                readonly property bool refused: !row.enabled && row.tooltip.length > 0
                                                && !(root.model && root.model.showsOfflineNotice)
                width: parent ? parent.width : implicitWidth
                VeltoDropdownItem {
                    objectName: "filingItem." + folderRow.modelData
                    dropdown: menu
                    palette: root.palette
                    text: folderRow.row.text
                    systemImage: folderRow.row.checked ? "checkmark" : ""
                    isEnabled: folderRow.row.enabled
                    checkable: true
                    checked: folderRow.row.checked
                    Accessible.description: folderRow.row.tooltip
                    ToolTip.visible: hovered && folderRow.row.tooltip.length > 0
                    ToolTip.text: folderRow.row.tooltip
                    ToolTip.delay: 500
                    onTriggered: root.model.choose(folderRow.modelData)
                }
                VeltoText {
                    objectName: "filingReason." + folderRow.modelData
                    visible: folderRow.refused
                    width: parent.width
                    leftPadding: 12
                    rightPadding: 12
                    bottomPadding: 6
                    text: folderRow.row.tooltip
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                    // The row's description says it on the accessibility bus.
                    Accessible.ignored: true
                }
            }
        }
        Rectangle {
            visible: root.model !== null && root.model.showsNewGroup
            width: parent ? parent.width : 0
            height: 1
            color: root.palette.hairline
        }
        VeltoDropdownItem {
            objectName: "filingNewItem"
            visible: root.model !== null && root.model.showsNewGroup
            dropdown: menu
            palette: root.palette
            text: VeltoStrings.text("mac.folders.filing.new")
            isEnabled: root.model !== null && root.model.newEnabled
            Accessible.description: root.model ? root.model.newTooltip : ""
            ToolTip.visible: hovered && root.model !== null && root.model.newTooltip.length > 0
            ToolTip.text: root.model ? root.model.newTooltip : ""
            ToolTip.delay: 500
            onTriggered: root.model.startNaming()
        }
        VeltoText {
            objectName: "filingNewRefusal"
            visible: root.model !== null && root.model.showsNewGroup && root.model.newRefusal.length > 0
            width: parent ? parent.width : 200
            leftPadding: 12
            rightPadding: 12
            bottomPadding: 6
            text: root.model ? root.model.newRefusal : ""
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        Rectangle {
            visible: root.model !== null && root.model.seriesItems.length > 0
            width: parent ? parent.width : 0
            height: 1
            color: root.palette.hairline
        }
        Repeater {
            model: root.model ? root.model.seriesIds : []
            VeltoDropdownItem {
                required property string modelData
                readonly property var row: (root.model ? root.model.seriesById[modelData] : undefined)
                                           || ({ text: "", enabled: false })
                objectName: "seriesItem." + modelData
                dropdown: menu
                palette: root.palette
                text: row.text
                isEnabled: row.enabled
                onTriggered: root.model.chooseSeries(modelData)
            }
        }
    }

    // The new-folder alert.
    VeltoDialog {
        id: alert
        objectName: "filingNewFolderDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        title: VeltoStrings.text("mac.folders.filing.new_title")
        onOpened: nameField.forceActiveFocus()
        onClosed: if (root.model) root.model.cancelNaming()

        Column {
            width: parent ? parent.width : 360
            spacing: 10
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: VeltoStrings.text("mac.folders.filing.new_message")
                color: root.palette.inkSecondary
            }
            TextField {
                id: nameField
                objectName: "filingNewFolderName"
                width: parent.width
                text: root.model ? root.model.newName : ""
                placeholderText: VeltoStrings.text("mac.folders.filing.name_placeholder")
                Accessible.name: VeltoStrings.text("mac.folders.filing.name_placeholder")
                onTextEdited: root.model.newName = text
            }
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "filingCreateSeries"
                visible: root.model !== null && root.model.showsSeriesButton
                text: root.model ? root.model.seriesButtonTitle : ""
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: root.model.create(true)
            }
            VeltoDialogButton {
                objectName: "filingCreate"
                visible: root.model !== null && root.model.showsPlainButton
                text: root.model ? root.model.plainButtonTitle : ""
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: root.model.create(false)
            }
            VeltoDialogButton {
                objectName: "filingCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
