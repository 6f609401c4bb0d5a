import QtQuick
import Velto.Kit
import Velto.Live

// The Ask surface of a local meeting: the offer, the turn-on button and the assistant's problem.
PanelCapsuleStage {
    implicitHeight: 300
    surface: 0
    ask: PanelFakeAsk {
        content: 3
        text: VeltoStrings.text("mac.panel.ask.local_meeting")
        showsAssistButton: true
        assistForm: 2
        assistTitle: VeltoStrings.text("mac.panel.assist.turn_on")
        assistTooltip: VeltoStrings.text("mac.panel.assist.turn_on_help")
        problem: "The service could not be reached. Try again in a moment."
    }
}
