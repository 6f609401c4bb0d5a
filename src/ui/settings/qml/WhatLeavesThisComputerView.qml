import QtQuick
import Velto.Kit
import Velto.Settings

// What leaves this computer: the organisation's on-device notice when it keeps meetings here, the
// six statements (each read out as one element: its title, status and explanation) with a divider
// between them, and the organisation's notice about meeting times. Everything is read from the
// model at each change; the view keeps nothing.
Column {
    id: root
    property WhatLeavesModel model: SettingsRowsEnvironment.whatLeaves
    property VeltoPalette palette: VeltoTheme.current

    objectName: "whatLeavesThisComputerView"
    width: parent ? parent.width : 600
    spacing: 12

    VeltoText {
        objectName: "whatLeavesLocalNotice"
        visible: !!root.model && root.model.showsLocalNotice
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.model ? root.model.localNotice : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }

    Repeater {
        model: root.model ? root.model.facts : []
        delegate: Column {
            id: fact
            required property var modelData
            required property int index
            width: root.width
            spacing: 12
            SettingsDivider { visible: fact.index > 0; palette: root.palette }
            Row {
                id: factRow
                objectName: "whatLeavesFact." + fact.index
                width: root.width
                spacing: 12
                Accessible.role: Accessible.StaticText
                Accessible.name: fact.modelData.title + ", " + fact.modelData.badge + ", " + fact.modelData.detail
                Rectangle {
                    objectName: "whatLeavesIconTile"
                    y: 1
                    width: 30
                    height: 30
                    radius: 8
                    color: root.palette.surfaceSecondary
                    PhIcon {
                        anchors.centerIn: parent
                        systemName: fact.modelData.icon
                        size: 17
                        color: root.palette.inkSecondary
                        palette: root.palette
                    }
                }
                Column {
                    width: factRow.width - 30 - factRow.spacing
                    spacing: 4
                    Flow {
                        width: parent.width
                        spacing: 8
                        VeltoText {
                            id: title
                            objectName: "whatLeavesTitle"
                            height: badge.height
                            verticalAlignment: Text.AlignVCenter
                            text: fact.modelData.title
                            font: VeltoType.fixed(13, VeltoType.Medium)
                            color: root.palette.ink
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        Rectangle {
                            id: badge
                            objectName: "whatLeavesBadge"
                            readonly property bool quiet: fact.modelData.isLocalOrOff
                            width: badgeText.implicitWidth + 16
                            height: badgeText.implicitHeight + 6
                            radius: height / 2
                            color: badge.quiet ? root.palette.surfaceSecondary : root.palette.accentSoft
                            VeltoText {
                                id: badgeText
                                objectName: "whatLeavesBadgeText"
                                anchors.centerIn: parent
                                text: fact.modelData.badge
                                font: VeltoType.fixed(11, VeltoType.Medium)
                                color: badge.quiet ? root.palette.inkSecondary : root.palette.selection
                                palette: root.palette
                                Accessible.ignored: true
                            }
                        }
                    }
                    VeltoText {
                        objectName: "whatLeavesDetail"
                        width: parent.width
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        text: fact.modelData.detail
                        font: VeltoType.fixed(13, VeltoType.Regular)
                        color: root.palette.inkSecondary
                        palette: root.palette
                        Accessible.ignored: true
                    }
                }
            }
        }
    }

    SettingsDivider {
        objectName: "whatLeavesTimesDivider"
        visible: times.visible
        palette: root.palette
    }
    Column {
        id: times
        objectName: "whatLeavesMeetingTimes"
        visible: !!root.model && root.model.showsMeetingTimesNotice
        width: root.width
        spacing: 5
        Accessible.role: Accessible.StaticText
        Accessible.name: VeltoStrings.text("mac.settings.what_leaves.meeting_times_title") + ", "
                         + (root.model ? root.model.meetingTimesNotice : "")
        VeltoText {
            width: parent.width
            text: VeltoStrings.text("mac.settings.what_leaves.meeting_times_title")
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            palette: root.palette
            Accessible.ignored: true
        }
        VeltoText {
            objectName: "whatLeavesMeetingTimesText"
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.model ? root.model.meetingTimesNotice : ""
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.inkSecondary
            palette: root.palette
            Accessible.ignored: true
        }
    }
}
