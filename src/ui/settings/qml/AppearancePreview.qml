import QtQuick
import Velto.Kit

// The picture of one appearance choice: the window drawing in the dark palette for dark, in the
// light one otherwise; for the system's choice the dark drawing lies over the trailing half only,
// split at exactly half the width.
Item {
    id: root
    // "system", "light" or "dark".
    property string option: "system"

    Accessible.ignored: true

    AppearanceWindowDrawing {
        objectName: "appearancePreviewBase"
        anchors.fill: parent
        palette: root.option === "dark" ? VeltoTheme.dark : VeltoTheme.light
    }
    Item {
        objectName: "appearancePreviewTrailingHalf"
        visible: root.option === "system"
        readonly property bool mirrored: root.LayoutMirroring.enabled
        x: mirrored ? 0 : root.width / 2
        width: root.width / 2
        height: root.height
        clip: true
        AppearanceWindowDrawing {
            x: parent.mirrored ? 0 : -root.width / 2
            width: root.width
            height: root.height
            palette: VeltoTheme.dark
        }
    }
}
