import QtQuick
import Velto.Kit
import Velto.Notes

// Notes after each meeting, in the notes settings: the switch row with what is sent, and while
// the workspace's policy blocks notes the switch off and disabled with the policy's line.
Column {
    id: root
    property NotesSettingsRowModel model: NotesSettingsRowModel { assist: NotesEnvironment.assist }
    property VeltoPalette palette: VeltoTheme.current

    objectName: "notesSettingsRow"
    width: parent ? parent.width : 600
    spacing: 10

    SettingsSwitchRow {
        width: root.width
        title: VeltoStrings.text("mac.settings.summaries.create_toggle")
        detail: VeltoStrings.text("mac.settings.summaries.what_is_sent")
        switchName: "notesAfterMeetingSwitch"
        isOn: root.model.isOn
        switchEnabled: !root.model.blocked
        palette: root.palette
        onFlipped: on => root.model.setOn(on)
    }
    VeltoText {
        objectName: "notesBlocked"
        visible: root.model.blocked
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: root.model.blockedText
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
}
