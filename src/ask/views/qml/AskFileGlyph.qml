import QtQuick
import Velto.Kit

// The leading glyph of an attachment chip: the symbol `systemName` (AskComposerToolsModel and
// AskTurnFilesModel choose it) at 12 in a 16 × 16 frame, in the colour its container gives.
// Never read out.
Item {
    id: root
    property string systemName: "doc"
    property color color: VeltoTheme.current.inkSecondary
    implicitWidth: 16
    implicitHeight: 16
    Accessible.ignored: true
    PhIcon {
        objectName: "askFileGlyphIcon"
        anchors.centerIn: parent
        systemName: root.systemName
        size: 12
        color: root.color
    }
}
