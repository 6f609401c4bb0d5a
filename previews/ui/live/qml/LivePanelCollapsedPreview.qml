import QtQuick
import Velto.Live

// The capsule alone, in a top corner.
LivePanelStage {}
