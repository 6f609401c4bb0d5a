import QtQuick
import Velto.Kit
import Velto.Settings

// Call detection: whether the end of a recorded call offers to stop, then the call services Velto
// offers to take notes for, as cards of a grid whose columns (at least 230 wide, 10 apart) follow
// the width. Each service's switch is on while it is offered; names stay on one line.
Column {
    id: root
    property CallDetectionRowsModel model: SettingsRowsEnvironment.callDetection
    property VeltoPalette palette: VeltoTheme.current
    readonly property int columns: root.model ? root.model.columns(root.width) : 1
    readonly property real cardWidth: (root.width - (root.columns - 1) * 10) / root.columns

    objectName: "callDetectionSettingsRows"
    width: parent ? parent.width : 600
    spacing: 12

    SettingsSwitchRow {
        width: root.width
        title: VeltoStrings.text("mac.settings.call_detection.stop_when_ended")
        detail: VeltoStrings.text("mac.settings.call_detection.stop_when_ended_detail")
        switchName: "callDetectionStopSwitch"
        isOn: !root.model || root.model.stopsWhenCallEnds
        palette: root.palette
        onFlipped: on => { if (root.model) root.model.setStopsWhenCallEnds(on) }
    }
    SettingsDivider { palette: root.palette }
    VeltoText {
        objectName: "callDetectionIntro"
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: VeltoStrings.text("mac.settings.call_detection.intro")
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
    Grid {
        objectName: "callDetectionGrid"
        width: root.width
        columns: root.columns
        columnSpacing: 10
        rowSpacing: 8
        Repeater {
            model: root.model ? root.model.services : []
            delegate: Rectangle {
                id: card
                required property var modelData
                objectName: "callDetectionCard." + card.modelData.source
                width: root.cardWidth
                height: Math.max(name.implicitHeight, toggle.height) + 18
                radius: 9
                color: Qt.rgba(root.palette.surfaceSecondary.r, root.palette.surfaceSecondary.g,
                               root.palette.surfaceSecondary.b, 0.65)
                border.width: 1
                border.color: root.palette.hairline
                VeltoText {
                    id: name
                    objectName: "callDetectionName"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: card.width - 24 - toggle.width - 8
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: card.modelData.name
                    font: VeltoType.fixed(13, VeltoType.Medium)
                    color: root.palette.ink
                    palette: root.palette
                    Accessible.ignored: true
                }
                VeltoSwitch {
                    id: toggle
                    objectName: "callDetectionSwitch." + card.modelData.source
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    small: true
                    isOn: !root.model || root.model.ignored.indexOf(card.modelData.source) < 0
                    colors: root.palette
                    Accessible.name: AppStrings.settingsCallDetectionOfferToggle(card.modelData.name)
                    onFlipped: on => { if (root.model) root.model.setOffered(card.modelData.source, on) }
                }
            }
        }
    }
}
