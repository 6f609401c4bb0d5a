import QtQuick

// The live meeting page while ended.
LivePagePreview { phase: "ended" }
