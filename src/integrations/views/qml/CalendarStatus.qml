import QtQuick
import Velto.Kit
import Velto.Integrations

// The calendar activity block: the reminders-off row (with the desktop's notification settings
// where the application can open them), the last problem reading the calendars, and the next
// meeting with its countdown.
Column {
    id: root
    property IntegrationsPageModel model: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "calendarStatus"
    spacing: 8

    Item {
        objectName: "calendarRemindersOff"
        visible: root.model !== null && root.model.remindersBlocked
        width: parent.width
        height: visible ? Math.max(offTexts.implicitHeight, settingsButton.implicitHeight) : 0
        PhIcon {
            id: bell
            anchors.verticalCenter: parent.verticalCenter
            systemName: "bell.slash"
            size: 20
            color: root.palette.warningInk
            palette: root.palette
        }
        Column {
            id: offTexts
            anchors.left: bell.right
            anchors.leftMargin: 14
            anchors.right: settingsButton.visible ? settingsButton.left : parent.right
            anchors.rightMargin: settingsButton.visible ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VeltoText {
                width: parent.width
                text: VeltoStrings.text("mac.settings.integrations.reminders_off")
                font: VeltoType.fixed(13, VeltoType.Medium)
                palette: root.palette
            }
            VeltoText {
                width: parent.width
                text: VeltoStrings.text("mac.settings.integrations.reminders_off_detail")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoButton {
            id: settingsButton
            objectName: "calendarNotificationSettings"
            visible: root.model !== null && root.model.canOpenNotificationSettings
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.integrations.open_notification_settings")
            kind: VeltoButtons.Secondary
            size: VeltoButtons.Compact
            minWidth: 44
            color: root.palette.ink
            palette: root.palette
            onClicked: root.model.openNotificationSettings()
        }
    }
    SettingsDivider {
        visible: root.model !== null && root.model.remindersBlocked
        palette: root.palette
    }
    VeltoText {
        objectName: "calendarProblem"
        visible: text !== ""
        width: parent.width
        text: root.model ? root.model.calendarProblem : ""
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: root.palette.warningInk
        palette: root.palette
    }
    VeltoText {
        objectName: "calendarNextMeeting"
        width: parent.width
        text: root.model ? root.model.nextMeeting : ""
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
}
