import QtQuick
import Velto.Kit
import Velto.Home
import Velto.Home.Previews

// The agenda card. No calendar connected: the prompt to connect one.
Rectangle {
    implicitWidth: 820
    implicitHeight: 360
    color: VeltoTheme.current.background
    HomeSample { id: sample; agenda: "" }
    HomeAgendaCard {
        x: 30
        y: 30
        width: parent.width - 60
        agenda: sample.model.agenda
    }
}
