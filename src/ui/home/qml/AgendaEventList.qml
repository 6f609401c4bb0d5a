import QtQuick
import Velto.Kit
import Velto.Home

// Calendar events under a heading for each day (today, tomorrow, else the weekday and date),
// divided from each other. `rows` are the agenda's rows, already in start order (a list, or the
// agenda's row list, whose rows change in place).
Column {
    id: root
    required property var rows
    required property AgendaModel agenda
    property bool inPopover: false
    property VeltoPalette palette: VeltoTheme.current
    objectName: "agendaEventList"
    spacing: 0

    Repeater {
        model: root.rows
        Column {
            id: entry
            required property var modelData
            width: root.width
            VeltoText {
                objectName: "agendaDayHeading"
                visible: entry.modelData.heading.length > 0
                topPadding: 14
                bottomPadding: 2
                text: entry.modelData.heading.toUpperCase()
                font.family: VeltoType.fontName(VeltoType.Semibold)
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: root.palette.inkTertiary
                palette: root.palette
                Accessible.role: Accessible.Heading
            }
            HomeAgendaRow {
                width: parent.width
                row: entry.modelData
                agenda: root.agenda
                inPopover: root.inPopover
                palette: root.palette
            }
            Rectangle {
                visible: entry.modelData.last !== true
                width: parent.width
                height: 1
                color: root.palette.hairline
            }
        }
    }
}
