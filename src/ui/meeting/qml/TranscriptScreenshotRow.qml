import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// A screenshot in the transcript, at the moment it was taken: the camera, the time and the card
// (without a transcript button), at most 320 wide.
RowLayout {
    id: root
    property string path
    property string timeLabel
    property bool waitingForUpload: false
    property string uploadError
    property int revision: 0
    property VeltoPalette palette: VeltoTheme.current
    spacing: 12

    PhIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        Layout.preferredWidth: 20
        systemName: "camera.fill"
        size: 18
        color: root.palette.accentInk
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        VeltoText {
            objectName: "screenshotRowLabel"
            text: AppStrings.screenshotsTranscriptRowLabel(root.timeLabel)
            font: VeltoType.style("caption", VeltoType.Semibold)
            color: root.palette.inkSecondary
        }
        ScreenshotCard {
            objectName: "rowCard"
            Layout.maximumWidth: 320
            Layout.preferredWidth: 320
            Layout.alignment: Qt.AlignLeft
            path: root.path
            timeLabel: root.timeLabel
            waitingForUpload: root.waitingForUpload
            uploadError: root.uploadError
            revision: root.revision
            hasJump: false
            palette: root.palette
        }
    }
}
