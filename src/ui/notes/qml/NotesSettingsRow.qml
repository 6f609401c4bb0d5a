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

    Item {
        width: root.width
        height: Math.max(texts.height, toggle.height)
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - toggle.width - 16 - 12
            spacing: 5
            VeltoText {
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: VeltoStrings.text("mac.settings.summaries.create_toggle")
                font: VeltoType.fixed(13, VeltoType.Medium)
                color: root.palette.ink
                palette: root.palette
                Accessible.ignored: true
            }
            VeltoText {
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: VeltoStrings.text("mac.settings.summaries.what_is_sent")
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
        VeltoSwitch {
            id: toggle
            objectName: "notesAfterMeetingSwitch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            isOn: root.model.isOn
            enabled: !root.model.blocked
            colors: root.palette
            Accessible.name: VeltoStrings.text("mac.settings.summaries.create_toggle")
            onFlipped: on => root.model.setOn(on)
        }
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
