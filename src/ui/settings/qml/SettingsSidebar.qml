import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell
import Velto.Settings

// The settings sidebar, top to bottom: the back row, the search field (no submit, no arrow keys),
// the category list in its sections or the search results, and, while signed in, the account
// footer with its workspace menu. Every action goes to the model.
Item {
    id: root
    property SettingsSidebarModel model: SettingsEnvironment.sidebar
    property VeltoPalette palette: VeltoTheme.current

    objectName: "settingsSidebar"
    implicitWidth: 250

    Column {
        id: top
        width: parent.width
        Item {
            width: parent.width
            height: 12 + back.height
            ShellBackButton {
                id: back
                objectName: "settingsBackButton"
                x: 12
                y: 12
                width: parent.width - 24
                fillsRow: true
                escapeEnabled: root.visible
                destination: root.model ? root.model.backDestination : ""
                colors: root.palette
                onTriggered: root.model.back()
            }
        }
        Item { width: 1; height: 10 }
        Rectangle {
            objectName: "settingsSearchField"
            x: 12
            width: parent.width - 24
            height: 32
            radius: 8
            color: root.palette.surface
            border.width: 1
            border.color: root.palette.hairline
            Row {
                x: 10
                width: parent.width - 20
                height: parent.height
                spacing: 7
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "magnifyingglass"
                    size: 14
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
                TextField {
                    id: field
                    objectName: "settingsSearchInput"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 14 - 7 - (clear.visible ? clear.width + 7 : 0)
                    background: null
                    padding: 0
                    placeholderText: VeltoStrings.text("mac.settings.search.placeholder")
                    placeholderTextColor: root.palette.inkTertiary
                    color: root.palette.ink
                    font: VeltoType.fixed(13, VeltoType.Regular)
                    text: root.model ? root.model.query : ""
                    onTextEdited: root.model.query = text
                    Accessible.name: VeltoStrings.text("mac.settings.search.placeholder")
                    // No submit and no moving through the results from the field.
                    Keys.onReturnPressed: (event) => event.accepted = true
                    Keys.onEnterPressed: (event) => event.accepted = true
                    Keys.onUpPressed: (event) => event.accepted = true
                    Keys.onDownPressed: (event) => event.accepted = true
                }
                SettingsClearFieldButton {
                    id: clear
                    objectName: "settingsSearchClear"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.model !== null && root.model.showsClear
                    accessibleName: VeltoStrings.text("mac.settings.search.clear")
                    palette: root.palette
                    onClicked: root.model.clearQuery()
                }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "settingsSidebarScroll"
        anchors.top: top.bottom
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        width: parent.width
        clip: true
        contentHeight: (root.model && root.model.showsResults ? results.height + 12 : categories.height + 16) + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: categories
            objectName: "settingsCategoryList"
            visible: root.model !== null && !root.model.showsResults
            x: 12
            y: 16
            width: parent.width - 24
            spacing: 0
            Repeater {
                model: root.model ? root.model.categoryList : []
                delegate: Loader {
                    id: entry
                    required property var modelData
                    required property int index
                    width: categories.width
                    sourceComponent: modelData.kind === "row" ? rowEntry : modelData.kind === "header" ? headerEntry : dividerEntry
                    // Sections are 12 apart; rows inside one 2.
                    Component {
                        id: rowEntry
                        Item {
                            width: entry.width
                            height: row.implicitHeight + 2
                            ShellSidebarRow {
                                id: row
                                objectName: "settingsCategory." + entry.modelData.category
                                width: parent.width
                                title: entry.modelData.title
                                icon: entry.modelData.icon
                                labelSize: 14
                                isSelected: root.model.selectedCategory === entry.modelData.category
                                showsAttentionDot: entry.modelData.dot
                                palette: root.palette
                                onClicked: root.model.chooseCategory(entry.modelData.category)
                            }
                        }
                    }
                    Component {
                        id: headerEntry
                        Item {
                            width: entry.width
                            height: 12 + header.implicitHeight + 3
                            VeltoText {
                                id: header
                                x: 12
                                y: 12
                                width: parent.width - 24
                                text: entry.modelData.title
                                font: VeltoType.fixed(12, VeltoType.Semibold)
                                color: root.palette.inkSecondary
                                palette: root.palette
                                Accessible.role: Accessible.Heading
                            }
                        }
                    }
                    Component {
                        id: dividerEntry
                        Item {
                            width: entry.width
                            height: 25
                            Rectangle {
                                x: 12
                                y: 12
                                width: parent.width - 24
                                height: 1
                                color: root.palette.hairline
                            }
                        }
                    }
                }
            }
        }

        Column {
            id: results
            objectName: "settingsSearchResults"
            visible: root.model !== null && root.model.showsResults
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4
            VeltoText {
                objectName: "settingsSearchNoResults"
                visible: root.model !== null && root.model.noResultsText.length > 0
                x: 12
                topPadding: 16
                bottomPadding: 16
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: root.model ? root.model.noResultsText : ""
                font: VeltoType.fixed(12, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            Repeater {
                model: root.model && root.model.showsResults ? root.model.results : []
                delegate: SettingsSearchResultRow {
                    required property var modelData
                    required property int index
                    objectName: "settingsResult." + modelData.anchor
                    width: results.width
                    title: modelData.title
                    categoryTitle: modelData.categoryTitle
                    icon: modelData.icon
                    text: modelData.accessibleName
                    palette: root.palette
                    onClicked: root.model.chooseResult(index)
                }
            }
        }
    }

    Column {
        id: footer
        objectName: "settingsAccountFooter"
        visible: root.model !== null && root.model.signedIn
        anchors.bottom: parent.bottom
        width: parent.width
        onVisibleChanged: if (visible) root.model.footerShown()
        Component.onCompleted: if (visible) root.model.footerShown()
        Rectangle {
            x: 12
            width: parent.width - 24
            height: 1
            color: root.palette.hairline
        }
        Item {
            width: parent.width
            height: account.height + 20
            ShellSidebarAccount {
                id: account
                objectName: "settingsAccount"
                x: 10
                y: 10
                width: parent.width - 20
                name: root.model ? root.model.userName : ""
                initial: root.model ? root.model.initial : ""
                workspace: root.model ? root.model.workspaceLabel : ""
                collapsed: false
                showsChevron: true
                text: name
                palette: root.palette
                onClicked: root.model.toggleWorkspacePopover()

                Popup {
                    id: workspacePopup
                    // On the accessibility bus: named by its first heading.
                    VeltoPopupAccessible { popup: workspacePopup }
                    objectName: "settingsWorkspacePopover"
                    // Qt draws no popover arrow: the menu opens above the footer.
                    x: 0
                    y: -height - 6
                    padding: 0
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    onOpened: root.model.switcher.shown()
                    onClosed: {
                        root.model.dismissWorkspacePopover()
                        root.model.switcher.closed()
                    }
                    background: Rectangle {
                        radius: 12
                        color: root.palette.surface
                        border.width: 1
                        border.color: root.palette.hairline
                    }
                    contentItem: AccountSwitcherMenu {
                        objectName: "settingsSwitcherMenu"
                        model: root.model ? root.model.switcher : null
                        palette: root.palette
                    }
                }
            }
        }
    }

    Connections {
        target: root.model
        function onShowingWorkspacePopoverChanged() {
            if (root.model.showingWorkspacePopover) workspacePopup.open()
            else workspacePopup.close()
        }
    }
}
