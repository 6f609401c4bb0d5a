import QtQuick
import Velto.Live

// The live meeting page while recording.
LivePagePreview { phase: "recording" }
