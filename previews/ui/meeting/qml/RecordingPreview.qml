import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Meeting.Previews

// The recording card in its states: two parts playing from the middle with a measured waveform and
// a waiting upload, the placeholder waveform with a stopped upload, preparing, no playable take
// with its failure, and a recording of no length.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 720
    height: 620

    RecordingFixture {
        id: measured
        Component.onCompleted: {
            loadTracks([1260, 540], true)
            setCanDelete(true)
            const samples = []
            for (let i = 0; i < 120; ++i)
                samples.push(0.15 + 0.8 * Math.abs(Math.sin(i * 0.37) * Math.cos(i * 0.11)))
            setSamples(samples)
            setPosition(754)
            showUpload("waitingForConnection")
        }
    }
    RecordingFixture {
        id: placeholder
        Component.onCompleted: {
            loadTracks([185])
            setPosition(65.9)
            showUpload("failed", "file_missing")
        }
    }
    RecordingFixture { id: preparing; Component.onCompleted: { loadPreparing(); showUpload("uploading") } }
    RecordingFixture { id: unreadable; Component.onCompleted: { loadUnreadable(); setCanDelete(true) } }
    RecordingFixture { id: silent; Component.onCompleted: loadTracks([0, 0]) }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RecordingSection { Layout.fillWidth: true; model: measured.section; uploadLine: measured.uploadLine }
        RecordingSection { Layout.fillWidth: true; model: placeholder.section; uploadLine: placeholder.uploadLine }
        RecordingSection { Layout.fillWidth: true; model: preparing.section; uploadLine: preparing.uploadLine }
        RecordingSection { Layout.fillWidth: true; model: unreadable.section; uploadLine: unreadable.uploadLine }
        RecordingSection { Layout.fillWidth: true; model: silent.section; uploadLine: silent.uploadLine }
        Item { Layout.fillHeight: true }
    }
}
