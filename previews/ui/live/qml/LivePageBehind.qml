import QtQuick
import Velto.Live

// The live meeting page on its transcript while recording, the on-device transcription behind
// the talk.
LivePagePreview { phase: "recording"; tab: 1; behind: true }
