import QtQuick
import Velto.Live

// The live meeting's Ask pane of a meeting kept on this computer.
MeetingAskPaneStage { live: false }
