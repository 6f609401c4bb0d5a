import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Home

// The timeline header in select mode: how many meetings are selected, the folder menu that files
// them all at once (disabled offline when a selected meeting lives on the service, and while a
// filing runs), and a spinner while it runs.
Row {
    id: root
    required property BulkFilingModel bulk
    property VeltoPalette palette: VeltoTheme.current
    objectName: "bulkBar"
    spacing: 12

    VeltoText {
        objectName: "bulkCount"
        anchors.verticalCenter: parent.verticalCenter
        text: root.bulk.barText
        font: VeltoType.relative(13, VeltoType.Semibold, "callout")
        color: root.palette.ink
        palette: root.palette
    }
    SecondaryMenuButtonStyle {
        id: menu
        objectName: "bulkFilingMenu"
        anchors.verticalCenter: parent.verticalCenter
        title: VeltoStrings.text("mac.home.bulk.add_to")
        systemImage: "folder-plus"
        isEnabled: root.bulk.menuEnabled
        palette: root.palette
        ToolTip.visible: root.bulk.barOffline && menu.trigger.hovered
        ToolTip.text: VeltoStrings.text("mac.offline.read_only")

        VeltoText {
            objectName: "filingEmpty"
            visible: root.bulk.filingMenu.length === 1 && root.bulk.filingMenu[0].kind === "empty"
            height: visible ? 36 : 0
            leftPadding: 12
            verticalAlignment: Text.AlignVCenter
            text: VeltoStrings.text("mac.folders.filing.empty")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        Repeater {
            model: root.bulk.filingMenu
            VeltoDropdownItem {
                required property var modelData
                visible: modelData.kind === "folder"
                height: visible ? 36 : 0
                objectName: "filingFolder." + (modelData.id || "")
                text: modelData.label
                systemImage: "folder"
                isEnabled: modelData.enabled === true
                dropdown: menu
                ToolTip.visible: hovered && (modelData.tooltip || "").length > 0
                ToolTip.text: modelData.tooltip || ""
                onTriggered: root.bulk.fileInto(modelData.id)
            }
        }
    }
    BusyIndicator {
        objectName: "bulkWorking"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.bulk.working
        running: root.bulk.working
        width: 18
        height: 18
        Accessible.name: VeltoStrings.text("mac.home.bulk.add_to")
    }
}
