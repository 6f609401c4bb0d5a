import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting
import Velto.Notes
import Velto.Transcript

// The transcript tab: the lazy list of the meeting's entries (correctable passages, or read-only
// bubbles before the meeting is stored, screenshots and personal notes at their moments), the
// marked row on an accent tint, brought to the centre when the page lands on it or the recording
// plays it; or the empty-transcript card.
Item {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    property bool still: false

    Loader {
        anchors.fill: parent
        sourceComponent: root.model && root.model.showsEntryList ? list : empty
    }

    Component {
        id: list
        ListView {
            id: view
            objectName: "transcriptList"
            clip: true
            spacing: 6
            topMargin: 22
            bottomMargin: 112
            leftMargin: 28
            rightMargin: 28
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            model: root.model.entries
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AsNeeded
                Accessible.name: root.model ? root.model.displayedTitle : ""
            }
            opacity: root.model.isVisible ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: root.still ? 80 : 320; easing.type: Easing.OutCubic } }
            transform: Translate {
                y: root.model.isVisible || root.still ? 0 : 8
                Behavior on y { NumberAnimation { duration: root.still ? 80 : 320; easing.type: Easing.OutCubic } }
            }
            Component.onCompleted: root.model.revealTranscript()

            NumberAnimation {
                id: scroller
                target: view
                property: "contentY"
                duration: 250
                easing.type: Easing.OutCubic
            }
            function centre(row, animated) {
                const from = view.contentY
                view.positionViewAtIndex(row, ListView.Center)
                const to = view.contentY
                if (!animated || from === to) return
                view.contentY = from
                scroller.from = from
                scroller.to = to
                scroller.restart()
            }
            Connections {
                target: root.model
                function onScrollRequested(row, animated) { view.centre(row, animated) }
            }

            delegate: Item {
                id: row
                required property int index
                required property string kind
                required property string entryId
                required property bool startsTurn
                required property bool endsTurn
                required property bool marked
                required property var passage
                required property string speaker
                required property string time
                required property string text
                required property bool isMe
                required property string path
                required property bool waiting
                required property string uploadError
                objectName: "entry." + entryId
                width: ListView.view.width - 56
                height: body.height + (startsTurn ? 16 : 0)

                Rectangle {
                    objectName: "entryMark"
                    y: row.startsTurn ? 16 : 0
                    width: row.width
                    height: body.height
                    radius: 8
                    color: row.marked ? Qt.alpha(root.palette.accent, 0.12) : "transparent"
                    Behavior on color { ColorAnimation { duration: 400 } }
                }
                Loader {
                    id: body
                    x: 8
                    y: row.startsTurn ? 16 : 0
                    width: row.width - 16
                    sourceComponent: row.kind === "screenshot" ? screenshotRow : row.kind === "note" ? noteRow
                                     : row.passage ? passageRow : lineRow
                }
                Component {
                    id: passageRow
                    CorrectableTranscriptPassage {
                        objectName: "entryPassage"
                        width: body.width
                        model: row.passage
                        palette: root.palette
                    }
                }
                Component {
                    id: lineRow
                    TranscriptLine {
                        objectName: "entryLine"
                        width: body.width
                        isMe: row.isMe
                        startsTurn: row.startsTurn
                        endsTurn: row.endsTurn
                        speakerName: row.speaker
                        time: row.time
                        text: row.text
                        palette: root.palette
                    }
                }
                Component {
                    id: screenshotRow
                    TranscriptScreenshotRow {
                        objectName: "entryScreenshot"
                        width: body.width
                        path: row.path
                        timeLabel: row.time
                        waitingForUpload: row.waiting
                        uploadError: row.uploadError
                        palette: root.palette
                    }
                }
                Component {
                    id: noteRow
                    TranscriptNoteRow {
                        objectName: "entryNote"
                        width: body.width
                        text: row.text
                        timeLabel: row.time
                        palette: root.palette
                    }
                }
            }
        }
    }

    Component {
        id: empty
        Flickable {
            objectName: "transcriptEmptyScroll"
            contentHeight: card.height + 22 + 112
            clip: true
            Rectangle {
                id: card
                objectName: "transcriptEmpty"
                x: 28
                y: 22
                width: Math.min(600, root.width - 56)
                height: column.implicitHeight + 48
                radius: 12
                color: root.palette.surfaceSecondary
                border.width: 1
                border.color: root.palette.hairline
                Column {
                    id: column
                    x: 24
                    y: 24
                    width: card.width - 48
                    spacing: 8
                    VeltoText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: VeltoStrings.text("mac.home.detail.transcript_empty.title")
                        font: VeltoType.relative(20, VeltoType.Semibold, "headline")
                        color: root.palette.ink
                    }
                    VeltoText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: VeltoStrings.text("mac.home.detail.transcript_empty.message")
                        color: root.palette.inkSecondary
                    }
                }
            }
        }
    }
}
