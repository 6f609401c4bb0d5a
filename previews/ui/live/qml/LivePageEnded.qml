import QtQuick
import Velto.Live

// The live meeting page while ended.
LivePagePreview { phase: "ended" }
