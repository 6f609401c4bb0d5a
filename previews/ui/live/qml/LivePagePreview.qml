import QtQuick
import Velto.Kit
import Velto.Live

// The live meeting page over stand-in models, in the state given: "recording", "paused",
// "finishing" or "ended"; with notes and a few passages of transcript. `behind`: the on-device
// transcription has fallen behind the talk.
Item {
    id: root
    property string phase: "recording"
    property int tab: 0
    property bool behind: false
    implicitWidth: 1200
    implicitHeight: 860

    LiveFakeWorkspace {
        id: workspace
        noteDraft: "Agenda\n• Launch date: move to the 14th?\n• Hiring plan for Q3\n\nAsk Ana about the vendor contract."
        recorder.state: root.phase === "finishing" ? 4 : (root.phase === "ended" ? 2 : 0)
        recorder.isPaused: root.phase === "paused"
        recorder.isRecordingAudio: root.phase === "recording"
        recorder.inPersonAvailability: 2
        recorder.transcriptionBehind: root.behind
    }
    LiveFakePage {
        id: fakePage
        workspace: workspace
        selectedTab: root.tab
        elapsedText: root.phase === "finishing" ? "42:17" : "12:04"
    }
    ListModel {
        id: rows
        ListElement { passageId: "00000000-0000-0000-0000-000000000001"; text: "Shall we start with the launch date? I think the 14th still works if design signs off this week."; isFinal: true; speakerName: "Priya"; speakerId: ""; isMe: false; startsTurn: true; endsTurn: true; time: "0:04"; isUnnamedVoice: false; isRightToLeft: false }
        ListElement { passageId: "00000000-0000-0000-0000-000000000002"; text: "Yes, and I'd like to settle the hiring plan before we go."; isFinal: true; speakerName: "You"; speakerId: ""; isMe: true; startsTurn: true; endsTurn: true; time: "0:12"; isUnnamedVoice: false; isRightToLeft: false }
        ListElement { passageId: "00000000-0000-0000-0000-000000000003"; text: "The vendor contract is still open, Ana has the latest draft."; isFinal: false; speakerName: "Priya"; speakerId: ""; isMe: false; startsTurn: true; endsTurn: true; time: "0:21"; isUnnamedVoice: false; isRightToLeft: false }
    }

    LiveMeetingPage {
        anchors.fill: parent
        page: fakePage
        passageRows: rows
    }
}
