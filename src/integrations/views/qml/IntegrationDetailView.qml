import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Integrations

// One connection's page in the connections settings: the back button, the header card, the
// waiting notice and banners, the tab bar, and the chosen tab (general, a settings section, or
// how it is used) above the integrations model's last failure. The settings page loads it in
// place of the connections page; `page.closeIntegration()` goes back.
Column {
    id: root
    property string connectionId
    // The settings page (its `integration` is the connection shown, its `title` the way back).
    property QtObject page: null
    property IntegrationDetailModel model: ownModel
    property VeltoPalette palette: VeltoTheme.current
    readonly property string shownId: root.page && root.page.integration !== undefined ? root.page.integration : root.connectionId
    readonly property bool found: root.model !== null && root.model.found
    readonly property var header: root.model ? root.model.header : ({})

    objectName: "integrationDetailView"
    spacing: 20

    IntegrationDetailModel {
        id: ownModel
        connectionId: root.model === ownModel ? root.shownId : ""
        onBack: root.goBack()
    }
    onShownIdChanged: if (root.shownId !== "" && root.model) root.model.show()
    Component.onCompleted: if (root.shownId !== "" && root.model) root.model.show()

    function goBack() {
        if (root.page && root.page.closeIntegration) root.page.closeIntegration()
    }

    ShellBackButton {
        objectName: "integrationDetailBack"
        x: -10
        destination: root.page && root.page.title !== undefined ? root.page.title : ""
        escapeEnabled: root.visible
        colors: root.palette
        onTriggered: root.goBack()
    }

    VeltoText {
        objectName: "integrationDetailMissing"
        visible: !root.found
        width: parent.width
        text: VeltoStrings.text("mac.settings.integrations.unavailable")
        wrapMode: Text.Wrap
        color: root.palette.inkSecondary
        palette: root.palette
    }

    Rectangle {
        objectName: "integrationDetailHeader"
        visible: root.found
        width: parent.width
        height: visible ? headerRow.implicitHeight + 40 : 0
        radius: 14
        color: root.palette.surface
        border.width: 1
        border.color: AccessibilitySettings.increasedContrast ? root.palette.outline : root.palette.hairline
        // A pre-blurred image stretched under the card: nothing drawn per frame.
        VeltoShadow {
            anchors.fill: parent
            z: -1
            cornerRadius: parent.radius
            blurRadius: 5.4
            offsetY: 2
            color: Qt.rgba(0, 0, 0, 0.03)
        }
        Row {
            id: headerRow
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16
            IntegrationTile {
                anchors.verticalCenter: parent.verticalCenter
                slug: root.header.slug || ""
                category: root.header.category || ""
                hero: true
                palette: root.palette
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: headerRow.width - 56 - 16 - 12
                spacing: 6
                Flow {
                    width: parent.width
                    spacing: 8
                    VeltoText {
                        id: detailTitle
                        objectName: "integrationDetailTitle"
                        text: root.header.title || ""
                        font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                        palette: root.palette
                        Accessible.role: Accessible.Heading
                    }
                    // The chips centred on the title's line.
                    Item {
                        width: standingChip.width
                        height: detailTitle.height
                        Chip {
                            id: standingChip
                            objectName: "integrationDetailStanding"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.header.standingText || ""
                            style: root.header.standingStyle || "quiet"
                            palette: root.palette
                        }
                    }
                    Item {
                        width: scopeChip.width
                        height: detailTitle.height
                        Chip {
                            id: scopeChip
                            objectName: "integrationDetailScope"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.header.scopeText || ""
                            style: "quiet"
                            palette: root.palette
                        }
                    }
                }
                VeltoText {
                    width: parent.width
                    text: root.header.subtitle || ""
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.fixed(13.5, VeltoType.Regular)
                    color: root.palette.inkSecondary
                    palette: root.palette
                }
            }
        }
    }

    WaitingForBrowser {
        visible: root.found && root.model.isConnecting
        width: parent.width
        palette: root.palette
        onCancel: root.model.cancelConnect()
    }

    Banner {
        objectName: "integrationDetailStopped"
        visible: root.found && root.model.needsReconnect
        width: parent.width
        height: visible ? implicitHeight : 0
        warning: true
        text: root.model ? root.model.stoppedText : ""
        action: root.model && root.model.canConnect ? reconnectAction : null
        palette: root.palette
    }
    Component {
        id: reconnectAction
        VeltoButton {
            objectName: "integrationDetailReconnect"
            text: root.model ? root.model.reconnectTitle : ""
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: root.model.reconnect()
        }
    }

    Banner {
        objectName: "integrationDetailUnavailable"
        visible: root.found && root.model.unavailable
        width: parent.width
        height: visible ? implicitHeight : 0
        warning: false
        text: root.model ? root.model.unavailableText : ""
        palette: root.palette
    }

    // The tab bar.
    Rectangle {
        objectName: "integrationDetailTabs"
        visible: root.found && root.model.tabs.length >= 2
        width: tabRow.implicitWidth + 8
        height: visible ? tabRow.implicitHeight + 8 : 0
        radius: 11
        color: root.palette.surfaceSecondary
        border.width: 1
        border.color: root.palette.hairline
        Accessible.role: Accessible.PageTabList
        Row {
            id: tabRow
            x: 4
            y: 4
            spacing: 4
            Repeater {
                model: root.model ? root.model.tabs : []
                delegate: Rectangle {
                    id: tab
                    required property var modelData
                    readonly property bool chosen: root.model.selectedTab === tab.modelData.key
                    objectName: "integrationDetailTab." + tab.modelData.key
                    width: tabLabel.implicitWidth + 28
                    height: tabLabel.implicitHeight + 14
                    radius: 8
                    color: tab.chosen ? root.palette.surface : "transparent"
                    border.width: tab.chosen ? 1 : 0
                    border.color: root.palette.hairline
                    Accessible.role: Accessible.PageTab
                    Accessible.name: tab.modelData.label
                    Accessible.selected: tab.chosen
                    Accessible.onPressAction: root.model.view = tab.modelData.key
                    VeltoText {
                        id: tabLabel
                        anchors.centerIn: parent
                        text: tab.modelData.label
                        font: VeltoType.fixed(13, tab.chosen ? VeltoType.Semibold : VeltoType.Medium)
                        color: tab.chosen ? root.palette.ink : root.palette.inkSecondary
                        palette: root.palette
                        Accessible.ignored: true
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: root.model.view = tab.modelData.key }
                }
            }
        }
    }

    // The content column.
    Column {
        objectName: "integrationDetailContent"
        visible: root.found
        width: parent.width
        spacing: 22
        GeneralView {
            visible: root.found && root.model.selectedTab === "general"
            width: parent.width
            model: root.model
            palette: root.palette
        }
        HowUsed {
            visible: root.found && root.model.selectedTab === "how-used"
            width: parent.width
            height: visible ? implicitHeight : 0
            lines: root.model ? root.model.howUsed : []
            palette: root.palette
        }
        ConnectionSettingsView {
            visible: root.model !== null && root.model.form !== null
            width: parent.width
            model: root.model ? root.model.form : null
            palette: root.palette
        }
        IntegrationsProblem {
            width: parent.width
            message: root.model ? root.model.problem : ""
            palette: root.palette
        }
    }
}
