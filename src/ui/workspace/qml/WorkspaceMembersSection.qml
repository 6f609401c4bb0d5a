import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The team's members: the search field and the invite button, then ten rows at a time with the
// show-more button, the progress while the first page loads, and the failure row.
Column {
    id: root
    property WorkspaceSettingsModel model
    property VeltoPalette palette: VeltoTheme.current
    property font pageFont: VeltoType.fixed(14, VeltoType.Regular)
    readonly property bool canView: !!root.model && root.model.canViewMembers
    readonly property bool canInvite: !!root.model && root.model.canInvite
    readonly property int memberCount: root.model ? root.model.visibleMembers.length : 0

    objectName: "workspaceMembersSection"
    spacing: 10

    Item {
        objectName: "memberSearchRow"
        visible: root.canView || root.canInvite
        width: root.width
        height: visible ? 34 : 0
        Rectangle {
            objectName: "memberSearchBlock"
            visible: root.canView
            width: Math.min(300, parent.width - (invite.visible ? invite.width + 12 : 0))
            height: 34
            radius: 8
            color: Qt.rgba(root.palette.surfaceSecondary.r, root.palette.surfaceSecondary.g,
                           root.palette.surfaceSecondary.b, 0.65)
            border.width: 1
            border.color: root.palette.hairline
            Row {
                x: 10
                width: parent.width - 20
                height: parent.height
                spacing: 8
                PhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "magnifyingglass"
                    size: 15
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
                TextField {
                    id: field
                    objectName: "memberSearchField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 15 - 8 - (clear.visible ? clear.width + 8 : 0)
                    background: null
                    padding: 0
                    placeholderText: VeltoStrings.text("mac.settings.workspace.search_members")
                    placeholderTextColor: root.palette.inkTertiary
                    color: root.palette.ink
                    font: VeltoType.fixed(13.5, VeltoType.Regular)
                    text: root.model ? root.model.query : ""
                    onTextEdited: root.model.query = text
                    Accessible.name: VeltoStrings.text("mac.settings.workspace.search_members")
                }
                SettingsClearFieldButton {
                    id: clear
                    objectName: "memberSearchClear"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!root.model && root.model.query.length > 0
                    accessibleName: VeltoStrings.text("mac.settings.workspace.clear_search")
                    palette: root.palette
                    onClicked: root.model.query = ""
                }
            }
        }
        VeltoButton {
            id: invite
            objectName: "inviteButton"
            visible: root.canInvite
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.workspace.invite")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: root.model.inviting = true
        }
    }

    VeltoText {
        objectName: "invitationSent"
        visible: !!root.model && root.model.invitationSent.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: root.model ? root.model.invitationNotice : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }

    Column {
        objectName: "memberList"
        visible: root.canView
        width: root.width
        spacing: 0
        Repeater {
            model: root.model ? root.model.visibleMembers : []
            delegate: Column {
                id: member
                required property var modelData
                width: root.width
                Item {
                    objectName: "memberRow." + member.modelData.id
                    width: parent.width
                    height: Math.max(32, nameColumn.height) + 8
                    Rectangle {
                        id: avatar
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        radius: 16
                        color: root.palette.accentSoft
                        border.width: 1
                        border.color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.2)
                        Accessible.ignored: true
                        VeltoText {
                            objectName: "memberInitial"
                            anchors.centerIn: parent
                            text: member.modelData.initial
                            font: VeltoType.fixed(12, VeltoType.Semibold)
                            color: root.palette.selection
                            palette: root.palette
                        }
                    }
                    Column {
                        id: nameColumn
                        anchors.verticalCenter: parent.verticalCenter
                        x: avatar.width + 12
                        width: parent.width - x - pill.width - 12
                        spacing: 3
                        VeltoText {
                            objectName: "memberName"
                            width: parent.width
                            elide: Text.ElideRight
                            text: member.modelData.name
                            font: VeltoType.fixed(14, VeltoType.Medium)
                            color: root.palette.ink
                            palette: root.palette
                        }
                        VeltoText {
                            objectName: "memberEmail"
                            visible: member.modelData.email !== member.modelData.name
                            width: parent.width
                            elide: Text.ElideRight
                            text: member.modelData.email
                            font: VeltoType.fixed(13, VeltoType.Regular)
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                    // The role pill, there also for a member without a role.
                    Rectangle {
                        id: pill
                        objectName: "rolePill"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: pillText.implicitWidth + 18
                        height: pillText.implicitHeight + 6
                        radius: height / 2
                        color: root.palette.surfaceSecondary
                        VeltoText {
                            id: pillText
                            objectName: "rolePillText"
                            anchors.centerIn: parent
                            text: member.modelData.roles
                            font: VeltoType.fixed(12, VeltoType.Medium)
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                }
                SettingsDivider { palette: root.palette }
            }
        }
        BusyIndicator {
            objectName: "membersLoading"
            visible: !!root.model && root.model.loadingMembers && root.memberCount === 0
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 12
            bottomPadding: 12
            Accessible.name: VeltoStrings.text("mac.settings.workspace.loading_members")
            implicitWidth: 20
            implicitHeight: 44
        }
        VeltoText {
            objectName: "noMembers"
            visible: !!root.model && !root.model.loadingMembers && root.memberCount === 0
                     && root.model.membersFailure.length === 0
            topPadding: 6
            bottomPadding: 6
            text: VeltoStrings.text("mac.settings.workspace.no_members")
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoButton {
            objectName: "showMoreMembers"
            visible: !!root.model && root.model.showsMoreButton
            text: VeltoStrings.text("mac.settings.workspace.show_more")
            kind: VeltoButtons.Quiet
            size: VeltoButtons.Compact
            minWidth: 44
            isEnabled: !!root.model && !root.model.loadingMembers
            palette: root.palette
            onClicked: root.model.showMoreMembers()
        }
        WorkspaceFailureRow {
            objectName: "membersFailure"
            visible: !!root.model && root.model.membersFailure.length > 0
            width: root.width
            message: root.model ? root.model.membersFailure : ""
            busy: !!root.model && root.model.loadingMembers
            palette: root.palette
            onRetry: root.model.retryMembers()
        }
    }

    VeltoText {
        objectName: "membersRestricted"
        visible: !!root.model && !root.canView
        width: root.width
        wrapMode: Text.Wrap
        text: VeltoStrings.text("mac.settings.workspace.members_restricted")
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
}
