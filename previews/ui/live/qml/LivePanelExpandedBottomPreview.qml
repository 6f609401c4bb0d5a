import QtQuick
import Velto.Live

// A surface open above the capsule (bottom corner).
LivePanelStage { surface: 2; below: false }
