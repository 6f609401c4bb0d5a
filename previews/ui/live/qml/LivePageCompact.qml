import QtQuick
import Velto.Live

// The live meeting page in a narrow window: the controls wrap and the Ask pane goes below,
// with the transcript tab chosen.
LivePagePreview { phase: "recording"; tab: 1 }
