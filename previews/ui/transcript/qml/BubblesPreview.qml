import QtQuick
import Velto.Kit
import Velto.Transcript

// Bubbles of both sides in the chat appearance (a turn of three passages, a single passage with
// actions) and the notebook appearance, and one with increased contrast.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 720
    implicitHeight: 760

    Component {
        id: copyAction
        VeltoIconButton { systemName: "copy"; visualSize: 24; accessibleName: "Copy" }
    }

    Column {
        x: 24; y: 20
        width: parent.width - 48
        spacing: 10
        TranscriptBubble {
            width: parent.width
            speakerName: "priya"; time: "0:04"
            startsTurn: true; endsTurn: false
            text: "Morning all. Shall we start with the launch checklist?"
        }
        TranscriptBubble {
            width: parent.width
            speakerName: "priya"; time: "0:09"
            startsTurn: false; endsTurn: false
            text: "The store listing is done."
        }
        TranscriptBubble {
            width: parent.width
            speakerName: "priya"; time: "0:12"
            startsTurn: false; endsTurn: true
            text: "Screenshots still need the dark versions, which I can take this afternoon once the build is ready."
        }
        TranscriptBubble {
            width: parent.width
            isMe: true
            speakerName: "me"; time: "0:18"
            text: "I'll send the new build at two."
            actions: copyAction
        }
        TranscriptBubble {
            width: parent.width
            notebook: true
            speakerName: "Jonas"; time: "0:25"
            startsTurn: true; endsTurn: true
            text: "Notebook appearance: wider insets and no time under the bubble."
        }
        TranscriptBubble {
            width: parent.width
            notebook: true
            isMe: true
            speakerName: "Me"
            text: "The user stays on the right in the notebook too."
        }
        TranscriptBubble {
            width: parent.width
            increasedContrast: true
            speakerName: "Ana"; time: "0:40"
            text: "With increased contrast the bubble has an outline."
        }
    }
}
