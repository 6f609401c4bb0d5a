import QtQuick

// The live meeting page while finishing.
LivePagePreview { phase: "finishing" }
