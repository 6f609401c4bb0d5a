import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The workspace page of the settings: the active workspace (its tile, kind, rename button and the
// user's role), the other workspaces to switch to, and for a team its members with their search;
// in a personal workspace, the card that leads to creating a team; the ownership rows where the
// account may hand over or delete the workspace; and the rename and invite sheets. Nothing
// without a workspace. The settings page that places it says which anchor it highlights and the
// service's web address.
Item {
    id: root
    property WorkspaceSettingsModel model: WorkspaceSettingsEnvironment.page
    property WorkspaceOwnershipModel ownership: WorkspaceSettingsEnvironment.ownership
    property VeltoPalette palette: VeltoTheme.current
    property string highlighted
    property string webBaseUrl
    readonly property bool shown: !!root.model && root.model.hasOrganization
    readonly property font pageFont: VeltoType.fixed(14, VeltoType.Regular)

    objectName: "workspaceSettingsPage"
    width: parent ? parent.width : 640
    height: root.shown ? groups.height : 0

    // The page's loads run while it shows, for the model it has (set later in previews).
    property WorkspaceSettingsModel appeared: null
    onModelChanged: root.showModel()
    Component.onCompleted: root.showModel()
    Component.onDestruction: if (root.appeared) root.appeared.disappear()
    function showModel() {
        if (root.appeared === root.model) return
        if (root.appeared) root.appeared.disappear()
        root.appeared = root.model
        if (root.model) root.model.appear()
    }

    Column {
        id: groups
        visible: root.shown
        width: parent.width
        spacing: 28

        SettingsGroupCard {
            anchor: "workspace"
            title: VeltoStrings.text("mac.settings.workspace.active")
            highlighted: root.highlighted
            width: parent.width
            palette: root.palette

            Item {
                objectName: "currentWorkspaceRow"
                width: parent ? parent.width : 480
                height: Math.max(48, currentTexts.height)
                WorkspaceEmblemTile {
                    id: currentTile
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.model ? root.model.organizationName : ""
                    isPersonal: !!root.model && root.model.isPersonal
                    size: 48
                    palette: root.palette
                }
                Column {
                    id: currentTexts
                    anchors.verticalCenter: parent.verticalCenter
                    x: currentTile.width + 14
                    width: parent.width - x - (rename.visible ? rename.width + 12 : 0)
                    spacing: 5
                    VeltoText {
                        objectName: "workspaceName"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: root.model ? root.model.organizationName : ""
                        font: VeltoType.fixed(19, VeltoType.Semibold)
                        color: root.palette.ink
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "workspaceKind"
                        text: VeltoStrings.text(root.model && root.model.isPersonal ? "mac.settings.workspace.personal"
                                                                                     : "mac.settings.workspace.team")
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                VeltoButton {
                    id: rename
                    objectName: "renameWorkspaceButton"
                    visible: !!root.model && root.model.canRename
                    isEnabled: !!root.model && root.model.switching.length === 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.settings.workspace.rename")
                    kind: VeltoButtons.Secondary
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    onClicked: root.model.renaming = true
                }
            }

            SettingsDivider {
                visible: roleRow.visible
                palette: root.palette
            }
            Item {
                id: roleRow
                objectName: "workspaceRoleRow"
                visible: !!root.model && root.model.canViewMembers && root.model.myRole.length > 0
                width: parent ? parent.width : 480
                height: visible ? roleLabel.height : 0
                VeltoText {
                    id: roleLabel
                    text: VeltoStrings.text("mac.settings.workspace.your_role")
                    font: root.pageFont
                    color: root.palette.ink
                    palette: root.palette
                }
                VeltoText {
                    objectName: "workspaceRole"
                    anchors.right: parent.right
                    text: root.model ? root.model.myRole : ""
                    font: root.pageFont
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }

            SettingsDivider {
                visible: switchList.visible
                palette: root.palette
            }
            Column {
                id: switchList
                objectName: "workspaceSwitchList"
                visible: !!root.model && root.model.otherWorkspaces.length > 0
                width: parent ? parent.width : 480
                spacing: 10
                VeltoText {
                    text: VeltoStrings.text("mac.settings.workspace.switch_to")
                    font: VeltoType.fixed(13, VeltoType.Semibold)
                    color: root.palette.ink
                    palette: root.palette
                }
                Repeater {
                    model: root.model ? root.model.otherWorkspaces : []
                    delegate: Column {
                        id: switchEntry
                        required property var modelData
                        required property int index
                        width: switchList.width
                        spacing: 10
                        SettingsDivider {
                            visible: switchEntry.index > 0
                            palette: root.palette
                        }
                        Item {
                            objectName: "workspaceSwitchRow." + switchEntry.modelData.id
                            width: parent.width
                            height: Math.max(36, entryTexts.height)
                            WorkspaceEmblemTile {
                                id: entryTile
                                anchors.verticalCenter: parent.verticalCenter
                                name: switchEntry.modelData.name
                                isPersonal: switchEntry.modelData.isPersonal
                                size: 36
                                palette: root.palette
                            }
                            Column {
                                id: entryTexts
                                anchors.verticalCenter: parent.verticalCenter
                                x: entryTile.width + 12
                                width: parent.width - x - switchButton.width - 12
                                spacing: 3
                                VeltoText {
                                    width: parent.width
                                    text: switchEntry.modelData.name
                                    font: VeltoType.fixed(14, VeltoType.Medium)
                                    color: root.palette.ink
                                    palette: root.palette
                                }
                                VeltoText {
                                    text: VeltoStrings.text(switchEntry.modelData.isPersonal ? "mac.settings.workspace.personal"
                                                                                             : "mac.settings.workspace.team")
                                    font: VeltoType.fixed(13, VeltoType.Regular)
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                                VeltoText {
                                    objectName: "workspaceWaiting"
                                    visible: text.length > 0
                                    text: switchEntry.modelData.waiting
                                    font: VeltoType.fixed(13, VeltoType.Regular)
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                            }
                            BusyIndicator {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !!root.model && root.model.switching === switchEntry.modelData.id
                                running: visible
                                implicitWidth: 16
                                implicitHeight: 16
                                Accessible.name: switchEntry.modelData.switchA11y
                            }
                            VeltoButton {
                                id: switchButton
                                objectName: "switchWorkspaceButton"
                                visible: !root.model || root.model.switching !== switchEntry.modelData.id
                                isEnabled: !!root.model && !root.model.meetingInProgress && root.model.switching.length === 0
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: VeltoStrings.text("mac.settings.workspace.switch")
                                Accessible.name: switchEntry.modelData.switchA11y
                                kind: VeltoButtons.Secondary
                                size: VeltoButtons.Compact
                                minWidth: 44
                                palette: root.palette
                                onClicked: root.model.switchTo(switchEntry.modelData.id)
                            }
                        }
                    }
                }
            }
            VeltoText {
                objectName: "finishMeetingNotice"
                visible: switchList.visible && root.model.meetingInProgress
                width: parent ? parent.width : 480
                wrapMode: Text.Wrap
                text: VeltoStrings.text("mac.settings.workspace.finish_meeting")
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
            VeltoText {
                objectName: "switchFailure"
                visible: !!root.model && root.model.switchFailure.length > 0
                width: parent ? parent.width : 480
                wrapMode: Text.Wrap
                text: root.model ? root.model.switchFailure : ""
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.dangerInk
                palette: root.palette
            }
            WorkspaceFailureRow {
                objectName: "workspaceListFailure"
                visible: !!root.model && root.model.workspaceListFailure.length > 0
                width: parent ? parent.width : 480
                message: root.model ? root.model.workspaceListFailure : ""
                busy: !!root.model && root.model.loadingWorkspaces
                palette: root.palette
                onRetry: root.model.retryWorkspaceList()
            }
        }

        PersonalWorkspaceControlsCard {
            visible: !!root.model && !root.model.isTeam
            webBase: root.webBaseUrl
            width: parent.width
            palette: root.palette
        }

        SettingsGroupCard {
            anchor: "workspace-members"
            title: VeltoStrings.text("mac.settings.workspace.members")
            highlighted: root.highlighted
            visible: !!root.model && root.model.isTeam
            width: parent.width
            palette: root.palette
            WorkspaceMembersSection {
                width: parent ? parent.width : 480
                model: root.model
                palette: root.palette
                pageFont: root.pageFont
            }
        }

        SettingsGroupCard {
            anchor: "ownership"
            title: VeltoStrings.text("mac.settings.anchor.ownership")
            highlighted: root.highlighted
            visible: !!root.ownership && (root.ownership.mayTransfer || root.ownership.mayDelete)
            width: parent.width
            palette: root.palette
            WorkspaceOwnershipRows {
                width: parent ? parent.width : 480
                model: root.ownership
                palette: root.palette
            }
        }
    }

    WorkspaceRenameSheet {
        sheet: root.model ? root.model.renameSheet : null
        visible: !!sheet
        palette: root.palette
        onDismissed: if (root.model && root.model.renaming) root.model.renaming = false
    }
    WorkspaceInviteSheet {
        sheet: root.model ? root.model.inviteSheet : null
        visible: !!sheet
        palette: root.palette
        onDismissed: if (root.model && root.model.inviting) root.model.inviting = false
    }
}
