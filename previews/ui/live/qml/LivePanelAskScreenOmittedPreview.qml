import QtQuick
import Velto.Live

// The Ask section after a question whose image of the screen could not go along.
LivePanelAskSectionStage {
    implicitHeight: 640
    conversation: true
    screenOmitted: true
}
