import QtQuick
import Velto.Kit
import Velto.Live

// The Ask surface of a cloud meeting the service does not know yet.
PanelCapsuleStage {
    implicitHeight: 300
    surface: 0
    ask: PanelFakeAsk { content: 1; text: VeltoStrings.text("mac.panel.ask.connecting") }
}
