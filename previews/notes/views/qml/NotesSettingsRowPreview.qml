import QtQuick
import Velto.Kit
import Velto.Notes

// The notes settings row on the settings' card, without assist settings (on, as a new account's).
Rectangle {
    color: VeltoTheme.current.background
    width: 640
    height: 200
    Rectangle {
        x: 24
        y: 24
        width: parent.width - 48
        height: row.height + 36
        radius: 10
        color: VeltoTheme.current.surface
        border.width: 1
        border.color: VeltoTheme.current.hairline
        NotesSettingsRow {
            id: row
            x: 18
            y: 18
            width: parent.width - 36
        }
    }
}
