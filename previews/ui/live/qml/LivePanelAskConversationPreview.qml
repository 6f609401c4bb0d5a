import QtQuick
import Velto.Live

// The Ask section with the meeting's conversation above the quick actions and the inset field.
LivePanelAskSectionStage {
    implicitHeight: 640
    conversation: true
    draft: "And who is preparing the press notes?"
}
