import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The account and workspace switcher: the workspaces of the active account and of the other
// signed-in accounts, the failure of the last switch, and the add-account and settings rows.
// The model holds the rows, their states and the actions; the popover around it is its owner's.
Column {
    id: root
    required property AccountSwitcherModel model
    property VeltoPalette palette: VeltoTheme.current

    width: 244
    padding: 8
    spacing: 4
    readonly property real rowWidth: width - 2 * padding

    // A row's label: padding 10 × 6 around the caller's content.
    component MenuRow: VeltoRowButton {
        id: row
        default property alias label: labelHolder.data
        highlightsOnHover: true
        horizontalPadding: 0
        Item {
            width: row.width
            implicitHeight: labelHolder.childrenRect.height + 12
            height: implicitHeight
            Item {
                id: labelHolder
                x: 10
                y: 6
                width: parent.width - 20
                height: childrenRect.height
            }
        }
    }
    component ActionRow: MenuRow {
        id: action
        property string icon
        property string title
        text: action.title
        Row {
            spacing: 8
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: action.icon
                size: 15
                palette: action.palette
                color: action.palette.inkSecondary
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: action.title
                palette: action.palette
                font: VeltoType.fixed(13, VeltoType.Regular)
                Accessible.ignored: true
            }
        }
    }

    Column {
        objectName: "switcherWorkspaces"
        visible: root.model !== null && root.model.showsWorkspaces
        width: root.rowWidth
        spacing: 4

        VeltoText {
            leftPadding: 10
            rightPadding: 10
            topPadding: 4
            bottomPadding: 2
            text: ShellStrings.text("mac.settings.category.workspace")
            palette: root.palette
            color: root.palette.inkSecondary
            font: VeltoType.fixed(11, VeltoType.Semibold)
            Accessible.role: Accessible.Heading
        }
        Repeater {
            model: root.model
            delegate: MenuRow {
                id: workspaceRow
                width: root.rowWidth
                palette: root.palette
                required property int index
                required property string key
                required property string name
                required property string secondLine
                required property bool warning
                required property bool current
                required property bool showsProgress
                required property bool showsCheck
                required property bool rowEnabled
                objectName: "switcherRow." + key
                isSelected: current
                isEnabled: rowEnabled
                text: name
                Accessible.description: secondLine
                onClicked: root.model.choose(index)

                Row {
                    width: parent.width
                    spacing: 10
                    PhIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "browsers"
                        size: 15
                        palette: root.palette
                        color: workspaceRow.current ? root.palette.selection : root.palette.inkSecondary
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 15 - 10 - 8 - 16
                        spacing: 1
                        VeltoText {
                            width: parent.width
                            text: workspaceRow.name
                            palette: root.palette
                            font: VeltoType.fixed(13, workspaceRow.current ? VeltoType.Semibold : VeltoType.Regular)
                            maximumLineCount: 1
                            Accessible.ignored: true
                        }
                        VeltoText {
                            objectName: "secondLine"
                            width: parent.width
                            text: workspaceRow.secondLine
                            palette: root.palette
                            color: workspaceRow.warning ? root.palette.warningInk : root.palette.inkSecondary
                            font: VeltoType.fixed(11, VeltoType.Regular)
                            maximumLineCount: 1
                            Accessible.ignored: true
                        }
                    }
                    Item {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        BusyIndicator {
                            objectName: "switchProgress"
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            padding: 0
                            visible: workspaceRow.showsProgress
                            running: visible
                            Accessible.ignored: true
                        }
                        PhIcon {
                            objectName: "currentCheck"
                            anchors.centerIn: parent
                            visible: workspaceRow.showsCheck
                            systemName: "checkmark.circle.fill"
                            size: 15
                            palette: root.palette
                            color: root.palette.selection
                        }
                    }
                }
            }
        }
        VeltoText {
            objectName: "switchFailure"
            visible: root.model !== null && root.model.switchFailure.length > 0
            width: parent.width
            leftPadding: 10
            rightPadding: 10
            text: root.model ? root.model.switchFailure : ""
            palette: root.palette
            color: root.palette.dangerInk
            font: VeltoType.fixed(11, VeltoType.Regular)
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
        }
        Item {
            width: parent.width
            height: 9
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: root.palette.hairline
            }
        }
    }

    ActionRow {
        objectName: "switcherAddAccount"
        width: root.rowWidth
        palette: root.palette
        icon: "plus"
        title: ShellStrings.text("mac.settings.accounts.add")
        isEnabled: root.model !== null && root.model.addAccountEnabled
        onClicked: root.model.addAccount()
    }
    ActionRow {
        objectName: "switcherWorkspaceSettings"
        width: root.rowWidth
        palette: root.palette
        icon: "browsers"
        title: ShellStrings.text("mac.settings.category.workspace")
        onClicked: root.model.openWorkspaceSettings()
    }
    ActionRow {
        objectName: "switcherAccountSettings"
        width: root.rowWidth
        palette: root.palette
        icon: "person.crop.circle"
        title: ShellStrings.text("mac.settings.category.account")
        onClicked: root.model.openAccountSettings()
    }
}
