import QtQuick
import Velto.Kit

// Where a meeting has no note while notes after each meeting are off: says so, offers to write
// this meeting's notes anyway and points to the settings where they are turned on; where the
// workspace does not allow notes, says that it keeps them on this computer instead.
Column {
    id: root
    property bool canWrite: false
    property bool sendsTranscript: false
    property string failure: ""
    property VeltoPalette palette: VeltoTheme.current
    signal write()
    signal openSettings()

    objectName: "notesOffPrompt"
    spacing: 12

    VeltoText {
        width: root.width
        wrapMode: Text.Wrap
        text: VeltoStrings.text("mac.settings.summaries.off")
        font: VeltoType.style("headline")
        color: root.palette.ink
        Accessible.role: Accessible.Heading
    }
    VeltoText {
        objectName: "notesOffAsk"
        visible: root.canWrite
        width: root.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: VeltoStrings.text(root.sendsTranscript ? "mac.settings.summaries.ask_local" : "mac.settings.summaries.ask_cloud")
        color: root.palette.inkSecondary
    }
    VeltoProminentButton {
        objectName: "writeNotesButton"
        visible: root.canWrite
        text: VeltoStrings.text("mac.home.notes.off.generate")
        minWidth: 132
        palette: root.palette
        onClicked: root.write()
    }
    Row {
        visible: root.canWrite
        spacing: 6
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            text: VeltoStrings.text("mac.settings.summaries.where_to_turn_on")
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
        }
        VeltoButton {
            objectName: "openNotesSettings"
            anchors.verticalCenter: parent.verticalCenter
            kind: VeltoButtons.Link
            minWidth: 44
            color: root.palette.accentInk
            text: VeltoStrings.text("common.open_settings")
            palette: root.palette
            onClicked: root.openSettings()
        }
    }
    VeltoText {
        objectName: "notesOffKeptLocal"
        visible: !root.canWrite
        width: root.width
        wrapMode: Text.Wrap
        text: VeltoStrings.text("mac.settings.summaries.workspace_keeps_local")
        color: root.palette.inkSecondary
    }
    VeltoText {
        objectName: "noteFailure"
        visible: root.failure.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: root.failure
        font: VeltoType.style("callout")
        color: root.palette.warningInk
    }
}
