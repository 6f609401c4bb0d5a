import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The screenshots section of a meeting page (one card's file is gone) and a screenshot row of
// the transcript.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 900
    height: 720
    MeetingSamples { id: samples }
    // Made once the samples exist: the section needs its list when it is built.
    property ScreenshotListModel shots: null
    Component.onCompleted: root.shots = samples.screenshots()
    readonly property string gone: samples.writePicture(800, 500, "#777777")

    Loader {
        active: root.shots !== null
        sourceComponent: column
    }
    Component {
        id: column
    ColumnLayout {
        x: 24
        y: 24
        width: root.width - 48
        spacing: 24
        ScreenshotsSection {
            Layout.fillWidth: true
            screenshots: root.shots
        }
        ScreenshotCard {
            Layout.preferredWidth: 220
            path: root.gone + ".missing"
            timeLabel: "0:42"
        }
        TranscriptScreenshotRow {
            Layout.fillWidth: true
            path: root.shots.count > 0 ? samples.writePicture(1200, 750, "#6a4fc9") : ""
            timeLabel: "12:05"
        }
    }
    }
}
