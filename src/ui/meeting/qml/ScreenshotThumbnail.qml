import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// A screenshot's picture, decoded off the main thread: the picture filling the area, the missing
// state when the file cannot be read, a small spinner meanwhile.
Rectangle {
    id: root
    property string path
    property VeltoPalette palette: VeltoTheme.current
    readonly property int status: image.status
    color: root.palette.background

    ScreenshotThumbnailImage {
        id: image
        objectName: "thumbnailImage"
        anchors.fill: parent
        path: root.path
        cornerRadius: root.radius
    }
    Column {
        objectName: "thumbnailMissing"
        anchors.centerIn: parent
        spacing: 4
        visible: image.status === ScreenshotThumbnailImage.Missing
        PhIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            systemName: "photo.badge.exclamationmark"
            size: 18
            color: root.palette.inkSecondary
        }
        VeltoText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: VeltoStrings.text("mac.screenshots.thumbnail.missing")
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: image.status === ScreenshotThumbnailImage.Loading
        running: visible
        Accessible.ignored: true
    }
}
