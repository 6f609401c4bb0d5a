import QtQuick
import Velto.Live

// The live meeting page while finishing.
LivePagePreview { phase: "finishing" }
