import QtQuick
import Velto.Live

// The live meeting's Ask pane while the first question is checked: the conversation, Summarize disabled.
MeetingAskPaneStage { phase: "asking" }
