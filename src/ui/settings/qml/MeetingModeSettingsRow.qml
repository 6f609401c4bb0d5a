import QtQuick
import Velto.Kit
import Velto.Settings

// Where meetings are kept by default: the local and the cloud card, side by side when both fit
// at their natural width, else one over the other, and under them the note the model gives (the
// failure note with its try-again while the policy could not be checked). A blocked cloud card
// is disabled while the local one shows as chosen; the stored choice stays as it was.
Column {
    id: root
    property QtObject model: SettingsRowsEnvironment.meetingMode
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool sideBySide: root.width >= local.idealWidth + 12 + cloud.idealWidth

    objectName: "meetingModeSettingsRow"
    width: parent ? parent.width : 600
    spacing: 12

    Item {
        objectName: "meetingModeCards"
        width: root.width
        height: root.sideBySide ? Math.max(local.contentHeight, cloud.contentHeight)
                                : local.height + 10 + cloud.height
        MeetingModeCard {
            id: local
            objectName: "meetingModeCard.local"
            icon: "laptopcomputer"
            title: VeltoStrings.text("mac.settings.meeting_mode.local_title")
            detail: VeltoStrings.text("mac.settings.meeting_mode.local_detail")
            selected: !!root.model && root.model.localSelected
            width: root.sideBySide ? (root.width - 12) / 2 : root.width
            height: root.sideBySide ? parent.height : implicitHeight
            palette: root.palette
            onActivated: if (root.model) root.model.chooseLocal()
        }
        MeetingModeCard {
            id: cloud
            objectName: "meetingModeCard.cloud"
            icon: "icloud.and.arrow.up"
            title: VeltoStrings.text("mac.settings.meeting_mode.cloud_title")
            detail: VeltoStrings.text("mac.settings.meeting_mode.cloud_detail")
            selected: !!root.model && root.model.cloudSelected
            enabled: !!root.model && root.model.cloudEnabled
            x: root.sideBySide ? local.width + 12 : 0
            y: root.sideBySide ? 0 : local.height + 10
            width: local.width
            height: root.sideBySide ? parent.height : implicitHeight
            palette: root.palette
            onActivated: if (root.model) root.model.chooseCloud()
        }
    }

    PolicyCheckFailedNote {
        visible: !!root.model && root.model.showsPolicyCheckFailed
        width: root.width
        model: root.model
        palette: root.palette
    }
    VeltoText {
        objectName: "meetingModeNote"
        visible: !!root.model && !root.model.showsPolicyCheckFailed && text.length > 0
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.model ? root.model.note : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
}
