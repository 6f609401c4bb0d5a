import QtQuick
import Velto.Kit
import Velto.Settings

// In a personal workspace: a card that opens the web page for creating a team (the button only
// when the web address is known).
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    readonly property string webBase: SettingsRowsEnvironment.webBaseUrl

    objectName: "personalWorkspaceControlsCard"
    width: parent ? parent.width : 560
    height: content.height + 32
    radius: 12
    color: root.palette.surface
    border.width: 1
    border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline

    Item {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        height: Math.max(texts.height, createTeam.visible ? createTeam.height : 0)
        Column {
            id: texts
            width: parent.width - (createTeam.visible ? createTeam.width + 16 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VeltoText {
                width: parent.width
                text: VeltoStrings.text("mac.settings.workspace.create_team_title")
                font: VeltoType.fixed(14, VeltoType.Semibold)
                color: root.palette.ink
                palette: root.palette
            }
            VeltoText {
                width: parent.width
                wrapMode: Text.Wrap
                text: VeltoStrings.text("mac.settings.workspace.create_team_detail")
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoButton {
            id: createTeam
            objectName: "createTeamButton"
            visible: root.webBase.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.workspace.create_team")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: Qt.openUrlExternally(root.webBase + "/auth/create-organization")
        }
    }
}
