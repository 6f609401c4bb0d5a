import QtQuick
import Velto.Kit
import Velto.Live

// The waiting messages of a live transcript: preparing, listening in a meeting and in a voice
// note, a problem in their place, and the panel's empty transcript.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 480
    implicitHeight: 260
    Column {
        x: 20; y: 14
        width: parent.width - 40
        spacing: 4
        ListeningPlaceholder { width: parent.width; preparing: true }
        ListeningPlaceholder { width: parent.width }
        ListeningPlaceholder { width: parent.width; voiceNote: true }
        ListeningPlaceholder { width: parent.width; preparing: true; problem: "The microphone stopped sending sound." }
        CompanionTranscript { width: parent.width; height: 40; preparing: true }
    }
}
