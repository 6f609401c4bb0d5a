import QtQuick

// The capsule alone, in a top corner.
LivePanelStage {}
