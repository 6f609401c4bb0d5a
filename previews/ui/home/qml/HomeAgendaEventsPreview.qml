import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The agenda card. Upcoming events of a working calendar.
Rectangle {
    implicitWidth: 820
    implicitHeight: 360
    color: VeltoTheme.current.background
    HomeSample { id: sample; agenda: "events" }
    HomeAgendaCard {
        x: 30
        y: 30
        width: parent.width - 60
        agenda: sample.model.agenda
    }
}
