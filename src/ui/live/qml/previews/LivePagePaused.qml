import QtQuick

// The live meeting page while paused.
LivePagePreview { phase: "paused" }
