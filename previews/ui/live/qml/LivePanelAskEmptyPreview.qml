import QtQuick
import Velto.Live

// The Ask section of a meeting that has no question yet.
LivePanelAskSectionStage {
    implicitHeight: 330
}
