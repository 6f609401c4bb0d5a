import QtQuick
import Velto.Notes

// The templates page: the note templates, a whole page that carries the templates anchor.
Column {
    spacing: 28
    TemplatesSettingsView {
        readonly property string settingsAnchor: "templates"
        width: parent.width
    }
}
