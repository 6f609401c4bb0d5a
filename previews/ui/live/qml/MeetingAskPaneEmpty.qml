import QtQuick
import Velto.Live

// The live meeting's Ask pane of a fresh cloud meeting: room, Summarize, the composer.
MeetingAskPaneStage { live: true }
