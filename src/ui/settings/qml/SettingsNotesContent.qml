import QtQuick
import Velto.Kit
import Velto.Settings

// The notes page: automatic summaries and live assist.
Column {
    spacing: 28
    SettingsGroup {
        width: parent.width
        anchor: "summaries"
        SettingsSlot { width: parent.width; module: "Velto/Notes"; name: "NotesSettingsRow" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "live-assist"
        title: VeltoStrings.text("mac.settings.ask.title")
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "LiveAssistSettingsRows" }
    }
}
