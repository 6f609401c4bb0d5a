import QtQuick
import Velto.Kit
import Velto.Transcript
import Velto.Live

// A live transcript: a turn of the user's, the far end, an unnamed voice of the room with its
// name button, a named one, right-to-left text, and a voice note's plain passage.
Rectangle {
    id: page
    color: VeltoTheme.current.background
    implicitWidth: 560
    implicitHeight: 640

    PassageListModel {
        id: rows
        Component.onCompleted: applyList([
            { passageId: "00000001-0000-0000-0000-000000000000", text: "Morning! Shall we go through the launch list?",
              speakerName: "You", isMe: true, startsTurn: true, endsTurn: true, time: "0:04" },
            { passageId: "00000002-0000-0000-0000-000000000000", text: "Yes, the store listing is done.",
              speakerName: "Priya", startsTurn: true, endsTurn: false, time: "0:09" },
            { passageId: "00000003-0000-0000-0000-000000000000", text: "Screenshots still need their dark versions.",
              speakerName: "Priya", startsTurn: false, endsTurn: true, time: "0:12" },
            { passageId: "00000004-0000-0000-0000-000000000000", text: "I can take those this afternoon.",
              speakerName: "Speaker 2", speakerId: "s2", isUnnamedVoice: true, startsTurn: true, endsTurn: true, time: "0:20" },
            { passageId: "00000005-0000-0000-0000-000000000000", text: "And I'll check the release notes.",
              speakerName: "Jonas", speakerId: "s3", startsTurn: true, endsTurn: true, time: "0:26" },
            { passageId: "00000006-0000-0000-0000-000000000000", text: "שלום לכולם, אני מצטרף עכשיו",
              speakerName: "Others", startsTurn: true, endsTurn: true, time: "0:31", isRightToLeft: true },
        ])
    }

    CompanionTranscript {
        x: 16; y: 12
        width: parent.width - 32
        height: 520
        passages: rows
        hasLines: true
    }
    LiveTranscriptBubble {
        x: 16; y: 560
        width: parent.width - 32
        voiceNote: true
        text: "Remember to send the build to the testers before Friday."
    }
}
