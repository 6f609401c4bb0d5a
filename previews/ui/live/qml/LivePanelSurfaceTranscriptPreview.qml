import QtQuick
import Velto.Kit
import Velto.Live

// The transcript surface before any line, with the last in-person switch under it.
PanelCapsuleStage {
    implicitHeight: 420
    surface: 1
    ask: PanelFakeAsk { inPersonChange: ({ enabled: true, at: 754 }) }
}
