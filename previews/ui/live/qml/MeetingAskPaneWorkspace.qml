import QtQuick
import Velto.Live

// The live meeting's Ask pane for an account that may not read meetings and notes.
MeetingAskPaneStage { allowed: false }
