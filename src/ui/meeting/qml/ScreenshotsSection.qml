import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The screenshots of a meeting as a grid of cards: as many columns of 180 to 260 as the width
// holds, 12 apart. Each card's transcript button jumps to the screenshot's place (jump(index)).
ColumnLayout {
    id: root
    required property ScreenshotListModel screenshots
    property real minimumColumn: 180
    property real maximumColumn: 260
    property real columnSpacing: 12
    property VeltoPalette palette: VeltoTheme.current
    readonly property int columns: Math.max(1, Math.floor((root.width + root.columnSpacing) / (root.minimumColumn + root.columnSpacing)))
    readonly property real columnWidth: Math.min(root.maximumColumn,
                                                 (root.width - (root.columns - 1) * root.columnSpacing) / root.columns)
    signal jump(int index)

    spacing: 10

    VeltoText {
        objectName: "screenshotsTitle"
        text: VeltoStrings.text("mac.screenshots.section.title")
        font: VeltoType.relative(24, VeltoType.Medium, "title2")
        color: root.palette.ink
    }
    Flow {
        objectName: "screenshotsGrid"
        Layout.fillWidth: true
        spacing: root.columnSpacing
        Repeater {
            model: root.screenshots
            ScreenshotCard {
                required property int index
                required property var model
                objectName: "screenshotCard" + index
                path: model.path
                timeLabel: model.timeLabel
                waitingForUpload: model.waitingForUpload
                uploadError: model.uploadError
                width: root.columnWidth
                hasJump: true
                revision: root.screenshots.revision
                palette: root.palette
                onJump: root.jump(index)
            }
        }
    }
}
