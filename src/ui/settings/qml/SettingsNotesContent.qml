import QtQuick
import Velto.Kit
import Velto.Notes
import Velto.Settings

// The notes page: automatic summaries and live assist.
Column {
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "summaries"
        NotesSettingsRow { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "live-assist"
        title: VeltoStrings.text("mac.settings.ask.title")
        LiveAssistSettingsRows { width: parent.width }
    }
}
