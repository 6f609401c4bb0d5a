import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript
import Velto.Live

// The live transcript of the panel: the recent passages as live bubbles, kept scrolled to the
// newest while the reader is at the end. Before the first line it says whether transcription is
// being prepared or listens. While a naming form is open the passages stay as they were.
Item {
    id: root
    property var workspace: null   // MeetingWorkspaceModel
    property bool preparing: !!root.workspace && root.workspace.recorder.isPreparingTranscription
    // The rows to draw: the transcript model's (previews give rows of their own).
    property var passages: transcript.passages
    property bool hasLines: transcript.hasLines
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias transcript: transcript
    readonly property alias list: list

    CompanionTranscriptModel {
        id: transcript
        workspace: root.workspace
    }

    Component {
        id: nameButtonComponent
        LiveNameSpeakerButton {
            naming: transcript.naming
            palette: root.palette
            onWillOpen: transcript.freeze()
            onSave: (voiceId, name) => { if (root.workspace) root.workspace.nameSpeaker(voiceId, name) }
        }
    }

    ListView {
        id: list
        objectName: "companionList"
        anchors.fill: parent
        clip: true
        spacing: 6
        model: root.passages
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        property bool atEnd: true
        onMovementEnded: list.atEnd = list.atYEnd
        onCountChanged: if (list.atEnd) Qt.callLater(list.positionViewAtEnd)
        onContentHeightChanged: if (list.atEnd) Qt.callLater(list.positionViewAtEnd)
        delegate: LiveTranscriptBubble {
            required property var model
            objectName: "liveBubble_" + model.passageId
            width: ListView.view.width - 12
            passageId: model.passageId
            text: model.text
            speakerName: model.speakerName
            speakerId: model.speakerId
            isMe: model.isMe
            startsTurn: model.startsTurn
            endsTurn: model.endsTurn
            time: model.time
            isUnnamedVoice: model.isUnnamedVoice
            isRightToLeft: model.isRightToLeft
            palette: root.palette
            nameButton: nameButtonComponent
        }
        footer: VeltoText {
            objectName: "companionEmptyText"
            visible: !root.hasLines
            height: visible ? implicitHeight + 6 : 0
            width: list.width
            text: VeltoStrings.text(root.preparing ? "mac.panel.transcript.preparing" : "mac.panel.transcript.listening")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
        }
    }
}
