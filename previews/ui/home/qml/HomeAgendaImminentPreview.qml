import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The agenda card. An event starting in 12 minutes, with its join button.
Rectangle {
    implicitWidth: 820
    implicitHeight: 360
    color: VeltoTheme.current.background
    HomeSample { id: sample; agenda: "imminent" }
    HomeAgendaCard {
        x: 30
        y: 30
        width: parent.width - 60
        agenda: sample.model.agenda
    }
}
