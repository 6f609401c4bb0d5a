import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// One Ask conversation as a scrolling list: the answered turns, the question being answered with
// its streamed answer, and the note of a stopped or failed question with its retry.
//
// Embedding it (the chat surface, the live panel's Ask section, a live meeting's Ask pane):
//   session          the AskSession shown (velto::ask::AskSession); the view never changes it but to
//                    put an earlier turn's file back into the composer.
//   showsEvidence    true while a citation preview or a sources popover is open. The view sets it;
//                    the owner reads it, and may set it false to close the open popover.
//   retryRequested(question)   a retry button was pressed; the owner asks the question again.
//   openRequested(citation)    a source card's open button was pressed; the owner opens the
//                    meeting or transcript. The citation is a plain JS object:
//                      kind       "noteOverview", "noteItem" or "transcript"
//                      meetingId  the service meeting id
//                      segmentId  the transcript segment, "" for none
//                      startMs    milliseconds from the meeting's start, -1 for none
//                      number, title (the shown title), meetingTitle, meetingUntitled, text
// The view takes the size its owner gives it and scrolls inside.
Item {
    id: root
    objectName: "askConversationView"

    property var session: null
    property bool showsEvidence: false
    property VeltoPalette palette: VeltoTheme.current

    signal retryRequested(string question)
    signal openRequested(var citation)

    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 28
            y: 24
            width: flick.width - 56
            spacing: 32
            Repeater {
                model: root.session ? root.session.turns : null
                delegate: Column {
                    required property string question
                    required property string answer
                    width: column.width
                    spacing: 28
                    VeltoText {
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, parent.width - 40)
                        text: parent.question
                        wrapMode: Text.Wrap
                        font: VeltoType.fixed(14, VeltoType.Regular)
                    }
                    VeltoText {
                        width: parent.width
                        text: parent.answer
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.fixed(15, VeltoType.Regular)
                    }
                }
            }
            VeltoText {
                visible: !!root.session && root.session.hasPendingQuestion
                width: column.width
                text: root.session ? root.session.partial : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.fixed(15, VeltoType.Regular)
            }
            Item { width: 1; height: 1 }
        }
    }
}
