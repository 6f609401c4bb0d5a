import QtQuick
import Velto.Kit
import Velto.Settings

// Whether a question asked during a meeting sends a picture of the screen: the switch row, and
// while it is on and screen capture is not granted, the notice with its button (asking, or
// opening the desktop's settings after a refusal; none where the desktop asks at each capture).
// While the organisation's policy turns live assist off, its line alone.
Column {
    id: root
    property LiveAssistRowsModel model: SettingsRowsEnvironment.liveAssist
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool blocked: !!root.model && root.model.blocked

    objectName: "liveAssistSettingsRows"
    width: parent ? parent.width : 600
    spacing: 12

    VeltoText {
        objectName: "liveAssistBlocked"
        visible: root.blocked
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.model ? root.model.blockedText : ""
        color: root.palette.inkSecondary
        palette: root.palette
    }
    SettingsSwitchRow {
        visible: !root.blocked
        width: root.width
        title: VeltoStrings.text("mac.settings.live_assist.include_screen")
        detail: VeltoStrings.text("mac.settings.live_assist.include_screen_detail")
        switchName: "liveAssistScreenSwitch"
        isOn: !root.model || root.model.includesScreen
        palette: root.palette
        onFlipped: on => { if (root.model) root.model.setIncludesScreen(on) }
    }
    Rectangle {
        id: notice
        objectName: "liveAssistScreenNotice"
        visible: !root.blocked && !!root.model && root.model.showsScreenNotice
        width: root.width
        height: Math.max(noticeText.height, allow.visible ? allow.height : 0, 16) + 20
        radius: 10
        color: root.palette.warningSoft
        PhIcon {
            id: warning
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            systemName: "exclamationmark.triangle"
            size: 16
            color: root.palette.warningInk
            palette: root.palette
        }
        VeltoText {
            id: noticeText
            objectName: "liveAssistScreenNoticeText"
            x: warning.x + warning.width + 12
            anchors.verticalCenter: parent.verticalCenter
            width: notice.width - x - 12 - (allow.visible ? allow.width + 8 : 0)
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: VeltoStrings.text("mac.settings.live_assist.screen_needed")
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.ink
            palette: root.palette
        }
        VeltoButton {
            id: allow
            objectName: "liveAssistScreenButton"
            visible: !!root.model && root.model.showsNoticeButton
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.model ? root.model.noticeButtonTitle : ""
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            palette: root.palette
            onClicked: if (root.model) root.model.requestScreenRecording()
        }
    }
}
