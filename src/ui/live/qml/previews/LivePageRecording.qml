import QtQuick

// The live meeting page while recording.
LivePagePreview { phase: "recording" }
