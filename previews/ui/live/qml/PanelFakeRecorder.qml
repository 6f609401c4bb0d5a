import QtQuick
import Velto.Live

// A recorder stand-in for the panel previews: the values the capsule and the surfaces read.
QtObject {
    property int state: 0
    property bool isPaused: false
    property bool isVoiceNote: false
    property bool isPreparingTranscription: false
    property string transcriptionNotice
    property string warning
    property bool transcriptionBehind: false
    property string noteSaveProblem
    property string noteDraft
    property int lineCount: 0
}
