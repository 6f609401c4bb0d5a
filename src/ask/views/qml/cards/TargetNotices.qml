import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Ask

// Under a card's save control: why the lone target cannot be used, and for an empty list the
// service's reason with its step (connect, reconnect or open the integration settings).
Column {
    id: root
    property ActionCardHost host: null
    property VeltoPalette palette: VeltoTheme.current
    spacing: 8
    visible: root.host !== null && root.host.hasIntegrations && root.host.hasTargetList
             && (unavailable.visible || empty.visible)

    ChoiceMenu.Unavailable {
        id: unavailable
        width: root.width
        model: root.host ? root.host.targets : null
        palette: root.palette
    }
    ChoiceMenu.Empty {
        id: empty
        visible: root.host !== null && root.host.showsEmpty
        row: root.host ? ({message: root.host.emptyMessage, actionLabel: root.host.emptyActionLabel}) : ({})
        busy: root.host !== null && root.host.connecting
        palette: root.palette
        onAct: root.host.pressEmptyAction()
    }
}
