import QtQuick
import Velto.Kit

// In a personal workspace: under its heading, the offer of a team workspace, what a team adds as
// pills, and the button that opens the web page for creating one (only when the web address is
// known).
Column {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    // The service's web address, as the page that places the card knows it.
    property string webBase
    readonly property string createTeamUrl: root.webBase.length > 0 ? root.webBase + "/auth/create-organization" : ""

    objectName: "personalWorkspaceControlsCard"
    width: parent ? parent.width : 560
    spacing: 10

    VeltoText {
        objectName: "workspaceControlsHeading"
        leftPadding: 4
        rightPadding: 4
        text: VeltoStrings.text("mac.settings.workspace.controls_heading")
        font: VeltoType.relative(15, VeltoType.Semibold, "headline")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        objectName: "teamOfferPanel"
        width: root.width
        height: offer.height + 32
        radius: 12
        color: root.palette.surface
        border.width: 1
        border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline

        Item {
            id: offer
            x: 16
            y: 16
            width: parent.width - 32
            height: Math.max(40, offerTexts.height)
            Rectangle {
                id: offerIcon
                y: 2
                width: 38
                height: 38
                radius: 10
                color: root.palette.surfaceSecondary
                border.width: 1
                border.color: root.palette.hairline
                Accessible.ignored: true
                PhIcon {
                    anchors.centerIn: parent
                    systemName: "building.2"
                    size: 19
                    color: root.palette.ink
                    palette: root.palette
                }
            }
            Column {
                id: offerTexts
                x: offerIcon.width + 14
                width: parent.width - x
                spacing: 8
                Item {
                    width: parent.width
                    height: Math.max(titles.height, createTeam.visible ? createTeam.height : 0)
                    Column {
                        id: titles
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - (createTeam.visible ? createTeam.width + 12 : 0)
                        spacing: 4
                        VeltoText {
                            width: parent.width
                            text: VeltoStrings.text("mac.settings.workspace.team_title")
                            font: VeltoType.fixed(14, VeltoType.Medium)
                            color: root.palette.ink
                            palette: root.palette
                        }
                        VeltoText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            text: VeltoStrings.text("mac.settings.workspace.team_detail")
                            font: VeltoType.fixed(13, VeltoType.Regular)
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                    }
                    VeltoButton {
                        id: createTeam
                        objectName: "createTeamButton"
                        visible: root.createTeamUrl.length > 0
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.settings.workspace.create_team")
                        Accessible.name: text
                        kind: VeltoButtons.Secondary
                        size: VeltoButtons.Compact
                        minWidth: 44
                        palette: root.palette
                        label: Component {
                            Row {
                                spacing: 6
                                VeltoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: VeltoStrings.text("mac.settings.workspace.create_team")
                                    font: VeltoType.fixed(13, VeltoType.Medium)
                                    color: root.palette.ink
                                    palette: root.palette
                                    Accessible.ignored: true
                                }
                                PhIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    systemName: "arrow.up.right"
                                    size: 12
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                            }
                        }
                        onClicked: Qt.openUrlExternally(root.createTeamUrl)
                    }
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: ["mac.settings.workspace.team_pill_folders", "mac.settings.workspace.team_pill_templates",
                                "mac.settings.workspace.team_pill_roles"]
                        delegate: Rectangle {
                            required property string modelData
                            width: pillText.implicitWidth + 18
                            height: pillText.implicitHeight + 6
                            radius: height / 2
                            color: root.palette.surfaceSecondary
                            VeltoText {
                                id: pillText
                                anchors.centerIn: parent
                                text: VeltoStrings.text(parent.modelData)
                                font: VeltoType.fixed(11.5, VeltoType.Medium)
                                color: root.palette.inkSecondary
                                palette: root.palette
                            }
                        }
                    }
                }
            }
        }
    }
}
