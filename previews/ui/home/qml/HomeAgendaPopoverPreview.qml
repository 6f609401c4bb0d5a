import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The agenda popover's content with every event of the next 24 hours.
Rectangle {
    implicitWidth: 680
    implicitHeight: 620
    color: VeltoTheme.current.background
    HomeSample { id: sample; agenda: "events" }
    HomeAgendaPopover {
        x: 30
        y: 30
        agenda: sample.model.agenda
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.color: VeltoTheme.current.hairline
        }
    }
}
