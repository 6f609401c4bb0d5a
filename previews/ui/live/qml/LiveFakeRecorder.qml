import QtQuick
import Velto.Live

// A stand-in for the recorder as the live views read it (see LiveFakeWorkspace).
QtObject {
    property int state: 0
    readonly property bool isBusy: state === 0 || state === 3 || state === 4
    property bool isPaused: false
    property bool isRecordingAudio: false
    property bool isPreparingTranscription: false
    property bool isVoiceNote: false
    property bool isDiscardingVoiceNote: false
    property string failureMessage
    property string title: "Weekly planning"
    property string noteSaveProblem
    property string transcriptionNotice
    property string warning
    property bool transcriptionBehind: false
    property string detectedLanguages: "English"
    property bool canForceLanguage: false
    property string forcedLanguage
    property real microphoneLevel: 0.45
    property bool isInPerson: false
    property bool isSwitchingInPerson: false
    property string inPersonProblem
    property int inPersonAvailability: 2
    property string inPersonBlockedMessage
}
