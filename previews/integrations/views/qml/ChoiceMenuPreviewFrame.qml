import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Integrations.Previews

// The choice menu of the sample's destinations in one shape, with its companion texts.
Rectangle {
    id: root
    property string setup: "menu"
    color: VeltoTheme.current.background
    ChoiceMenuSample {
        id: sample
        setup: root.setup
    }
    Column {
        x: 24
        y: 24
        spacing: 10
        ChoiceMenu {
            id: menu
            model: sample.model
        }
        ChoiceMenu.Unavailable {
            width: 360
            model: sample.model
            palette: VeltoTheme.current
        }
        ChoiceMenu.Empty {
            row: sample.empty
        }
    }
}
