import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The leading column of the main window: the brand, the capture area, the section rows the
// account may see, and the account cell with the account and workspace switcher in a popover.
// The width (250, or 60 collapsed) is the shell's.
Item {
    id: root
    required property SidebarModel model
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool collapsed: root.model.collapsed

    objectName: "sidebarView"

    component Divider: Item {
        id: divider
        property VeltoPalette palette: VeltoTheme.current
        height: 1
        Rectangle {
            x: 12
            width: divider.width - 24
            height: 1
            color: divider.palette.hairline
        }
    }

    Column {
        id: top
        width: root.width
        spacing: 0

        ShellSidebarBrand {
            objectName: "sidebarBrand"
            width: root.width
            collapsed: root.collapsed
            palette: root.palette
        }
        // Always the same height, whatever it shows, so that the rows below never move.
        Item {
            objectName: "captureAreaFrame"
            width: root.width
            height: 12 + 86 + 20
            SidebarCaptureArea {
                objectName: "captureArea"
                x: root.collapsed ? 8 : 16
                y: 12
                width: parent.width - 2 * x
                height: 86
                model: root.model.capture
                palette: root.palette
            }
        }
        Divider { width: root.width; palette: root.palette }
    }

    Flickable {
        id: rows
        objectName: "sectionRows"
        anchors.top: top.bottom
        anchors.bottom: bottomDivider.top
        width: root.width
        clip: true
        contentWidth: width
        contentHeight: sectionColumn.height + 12 + 24
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: sectionColumn
            x: root.collapsed ? 6 : 12
            y: 12
            width: rows.width - 2 * x
            spacing: 4
            Repeater {
                model: root.model.sections
                delegate: ShellSidebarRow {
                    required property var modelData
                    objectName: "sectionRow." + modelData.raw
                    width: sectionColumn.width
                    title: modelData.title
                    icon: modelData.icon
                    isSelected: root.model.selection === modelData.raw
                    collapsed: root.collapsed
                    labelSize: 13
                    showsAttentionDot: false
                    palette: root.palette
                    onClicked: root.model.choose(modelData.raw)
                }
            }
        }
    }

    Divider {
        id: bottomDivider
        width: root.width
        palette: root.palette
        anchors.bottom: accountFrame.top
    }

    Item {
        id: accountFrame
        anchors.bottom: parent.bottom
        width: root.width
        height: account.height + 20

        ShellSidebarAccount {
            id: account
            objectName: "sidebarAccount"
            x: root.collapsed ? (parent.width - width) / 2 : 10
            y: 10
            width: root.collapsed ? 30 + 2 * 6 : parent.width - 20
            name: root.model.userName
            initial: root.model.initial
            workspace: root.model.workspaceLabel
            collapsed: root.collapsed
            showsChevron: true
            text: root.model.accountAccessibleName
            palette: root.palette
            onClicked: root.model.toggleSwitcher()

            Popup {
                id: switcherPopup
                // On the accessibility bus: named by its first heading.
                VeltoPopupAccessible { popup: switcherPopup }
                objectName: "switcherPopover"
                // Qt 6.4 draws no popover arrow: the menu opens above the cell.
                x: 0
                y: -height - 6
                padding: 0
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                onOpened: root.model.switcher.shown()
                onClosed: {
                    root.model.dismissSwitcher()
                    root.model.switcher.closed()
                }
                background: Item {
                    VeltoRectangularGlow {
                        anchors.fill: parent
                        anchors.topMargin: 4
                        anchors.bottomMargin: -4
                        glowRadius: 12
                        spread: 0
                        cornerRadius: 12 + 12
                        color: Qt.rgba(0, 0, 0, 0.12)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: root.palette.surface
                        border.width: 1
                        border.color: root.palette.hairline
                    }
                }
                // The menu is made the first time the switcher opens.
                contentItem: VeltoLazyLoader {
                    wanted: switcherPopup.visible
                    sourceComponent: AccountSwitcherMenu {
                        objectName: "accountSwitcherMenu"
                        model: root.model.switcher
                        palette: root.palette
                    }
                }
            }
        }
    }

    Connections {
        target: root.model
        function onShowingSwitcherChanged() {
            if (root.model.showingSwitcher) switcherPopup.open()
            else switcherPopup.close()
        }
    }
    Component.onCompleted: if (root.model.showingSwitcher) switcherPopup.open()
}
