import QtQuick
import Velto.Live

// The live meeting's Ask pane after the first question was refused.
MeetingAskPaneStage { phase: "failed" }
