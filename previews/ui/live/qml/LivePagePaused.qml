import QtQuick
import Velto.Live

// The live meeting page while paused.
LivePagePreview { phase: "paused" }
