import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Ask

// The control through which a card's document is saved: the choice menu over the destination's
// targets, one button for one target ("Save to …") and a menu for several; shown only with the
// integrations model and a held list.
ChoiceMenu {
    id: root
    property ActionCardHost host: null
    objectName: "documentSaveButton"
    model: root.host ? root.host.targets : null
    visible: root.host !== null && root.host.hasIntegrations && root.host.hasTargetList && root.shape !== "none"
}
