import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The sidebar's place: the settings sidebar while Settings shows, the section sidebar otherwise.
// Until their modules exist, plain rows stand in for them.
Item {
    id: root
    required property ShellController controller
    property VeltoPalette colors: VeltoTheme.current
    readonly property bool inSettings: controller.selection === "Settings"
    readonly property bool collapsed: controller.sidebarCollapsed && !inSettings
    objectName: "shellSidebar"
    clip: true

    Column {
        objectName: "settingsSidebar"
        visible: root.inSettings
        x: 8
        width: root.width - 16
        spacing: 2
        ShellBackButton {
            objectName: "settingsBackButton"
            width: parent.width
            fillsRow: true
            escapeEnabled: root.inSettings
            destination: root.controller.lastSectionTitle
            colors: root.colors
            onTriggered: root.controller.returnFromSettings()
        }
        Repeater {
            model: root.controller.settingsCategories
            delegate: ItemDelegate {
                required property string modelData
                objectName: "settingsCategory." + modelData
                width: parent.width
                height: 32
                text: modelData
                highlighted: root.controller.settingsCategory === modelData
                Accessible.name: modelData
                onClicked: root.controller.settingsCategory = modelData
            }
        }
    }

    // Until the capture area exists: the account and a way to start a meeting.
    Column {
        objectName: "captureAreaStandIn"
        visible: !root.inSettings && !root.collapsed
        x: 12
        width: root.width - 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8
        VeltoText {
            width: parent.width
            text: root.controller.accountLabel
            palette: root.colors
            color: root.colors.inkSecondary
        }
        AbstractButton {
            id: start
            objectName: "startMeetingButton"
            width: parent.width
            height: 34
            hoverEnabled: true
            text: ShellStrings.text("mac.menu.commands.start_meeting")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: root.controller.startMeeting()
            background: Rectangle {
                radius: 10
                color: start.pressed ? root.colors.prominentPressedTop : root.colors.accent
                opacity: start.hovered ? 0.92 : 1
            }
            contentItem: VeltoText {
                text: start.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                palette: root.colors
                color: "white"
                font: VeltoType.fixed(13, VeltoType.Medium)
                Accessible.ignored: true
            }
        }
    }

    Column {
        objectName: "sectionSidebar"
        visible: !root.inSettings
        x: 8
        width: root.width - 16
        spacing: 2
        Repeater {
            model: [{ raw: "Home", icon: "house", key: "mac.sidebar.section.home" },
                    { raw: "Chat", icon: "sparkles", key: "mac.chat.title" },
                    { raw: "Folders", icon: "folder", key: "mac.sidebar.section.folders" },
                    { raw: "Settings", icon: "gearshape", key: "mac.sidebar.section.settings" }]
            delegate: AbstractButton {
                id: row
                required property var modelData
                objectName: "sectionRow." + modelData.raw
                width: parent.width
                height: 34
                hoverEnabled: true
                readonly property bool selected: root.controller.selection === modelData.raw
                Accessible.role: Accessible.Button
                Accessible.name: ShellStrings.text(modelData.key)
                onClicked: root.controller.select(modelData.raw)
                background: Rectangle {
                    radius: 8
                    color: root.colors.ink
                    opacity: row.selected ? 0.09 : (row.hovered ? 0.05 : 0)
                }
                contentItem: Row {
                    leftPadding: root.collapsed ? (row.width - 18) / 2 : 10
                    spacing: 10
                    PhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: row.modelData.icon
                        size: 18
                        color: root.colors.ink
                    }
                    VeltoText {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.collapsed
                        text: ShellStrings.text(row.modelData.key)
                        palette: root.colors
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
