import QtQuick
import Velto.Live

// A surface open below the capsule (top corner), paused: the pill above the card.
LivePanelStage { surface: 1; paused: true }
