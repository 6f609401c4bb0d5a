import QtQuick
import Velto.Settings

// The templates page: the note templates, a whole page that carries the templates anchor.
Column {
    spacing: 28
    SettingsSlot { width: parent.width; module: "Velto/Notes"; name: "TemplatesSettingsView"; settingsAnchor: "templates" }
}
