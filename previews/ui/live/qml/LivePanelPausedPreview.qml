import QtQuick
import Velto.Live

// Paused and collapsed in a top corner: the listening-off pill below the capsule.
LivePanelStage { paused: true }
