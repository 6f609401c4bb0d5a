import QtQuick
import QtQuick.Controls
import Velto.Kit

// The large card of the live meeting page: the notes and transcript tabs with the listening
// badge beside them (below them when the row does not fit), then the notes editor or the live
// transcript. Both panes always exist, one over the other, so each keeps its scroll position
// and text; the hidden one is transparent, takes no clicks and is not read out. The notes are
// the recorder's note draft, typed into only while recording.
Rectangle {
    id: root
    property var page: null        // LiveMeetingPageModel
    property var workspace: null   // MeetingWorkspaceModel
    // Rows of passages for the transcript (previews); the preview's own when null.
    property var passageRows: null
    property string focusedPassageId
    property VeltoPalette palette: VeltoTheme.current
    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property int tab: root.page ? root.page.selectedTab : 0
    readonly property bool recording: !!root.recorder && root.recorder.state === 0
    readonly property bool tabRowWraps: tabs.implicitWidth + 8 + 12 + badge.implicitWidth > root.width - 48
    readonly property real tabRowHeight: root.tabRowWraps ? tabs.implicitHeight + 12 + badge.implicitHeight
                                                          : Math.max(tabs.implicitHeight, badge.implicitHeight)
    readonly property alias editor: editor
    readonly property alias tabs: tabs
    readonly property alias badge: badge
    readonly property alias notesPane: notesPane
    readonly property alias transcriptPane: transcriptPane

    objectName: "readingCard"
    radius: 18
    color: root.palette.surface
    border.color: root.palette.hairline
    border.width: 1
    clip: true

    VeltoSegmentedControl {
        id: tabs
        objectName: "readingCardTabs"
        x: 24
        y: root.tabRowWraps ? 24 : 24 + (root.tabRowHeight - height) / 2
        selection: root.tab
        titles: [VeltoStrings.text("mac.meeting.live.notes_title"), VeltoStrings.text("mac.design.reading_tabs.transcript")]
        accessibilityTitle: VeltoStrings.text("mac.design.reading_tabs.a11y")
        palette: root.palette
        // The control writes its selection itself; the page's tab stays the one source.
        onSelected: index => {
            if (root.page) root.page.selectedTab = index
            tabs.selection = Qt.binding(() => root.tab)
        }
    }
    LiveListeningBadge {
        id: badge
        x: root.tabRowWraps ? 24 : root.width - 24 - width
        y: root.tabRowWraps ? 24 + tabs.height + 12 : 24 + (root.tabRowHeight - height) / 2
        recorderState: root.recorder ? root.recorder.state : 2
        paused: !!root.recorder && root.recorder.isPaused
        preparing: !!root.recorder && root.recorder.isPreparingTranscription
        palette: root.palette
    }

    Item {
        id: content
        y: 24 + root.tabRowHeight + 24
        width: root.width
        height: root.height - content.y

        // Notes.
        Item {
            id: notesPane
            objectName: "notesPane"
            anchors.fill: parent
            readonly property bool current: root.tab === 0
            opacity: notesPane.current ? 1 : 0
            enabled: notesPane.current
            visible: notesPane.current
            Accessible.ignored: !notesPane.current

            Flickable {
                id: notesScroll
                x: 24
                width: parent.width - 48
                height: parent.height - 24 - (saveFailure.visible ? saveFailure.height + 16 : 0)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AsNeeded
                    Accessible.name: VeltoStrings.text("mac.meeting.live.note_editor_a11y")
                }

                TextArea.flickable: TextArea {
                    id: editor
                    // Tab leaves the field for the next control, as everywhere else.
                    VeltoKeys.tabMovesFocus: true
                    objectName: "notesEditor"
                    text: root.workspace ? root.workspace.noteDraft : ""
                    enabled: root.recording
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: VeltoType.fixed(18, VeltoType.Regular)
                    color: root.palette.ink
                    selectionColor: root.palette.accentSoft
                    selectedTextColor: root.palette.ink
                    leftPadding: 5
                    rightPadding: 5
                    topPadding: 8
                    bottomPadding: 8
                    background: null
                    selectByMouse: true
                    Accessible.name: VeltoStrings.text("mac.meeting.live.note_editor_a11y")
                    Accessible.description: VeltoStrings.text("mac.meeting.live.notebook_hint")
                    // Every edit writes the whole text to the note draft.
                    onTextChanged: if (root.workspace && editor.text !== root.workspace.noteDraft) root.workspace.noteDraft = editor.text
                    onActiveFocusChanged: if (root.page && root.page.notesFocused !== editor.activeFocus) root.page.notesFocused = editor.activeFocus
                }
            }
            VeltoText {
                objectName: "notesPlaceholder"
                x: 24 + 5
                y: 8
                visible: editor.text.length === 0
                text: VeltoStrings.text("mac.meeting.live.write_note")
                elide: Text.ElideNone
                font: VeltoType.fixed(18, VeltoType.Regular)
                color: root.palette.inkSecondary
                Accessible.ignored: true
            }
            VeltoText {
                id: saveFailure
                objectName: "notesSaveFailure"
                x: 24
                y: parent.height - 24 - height
                width: parent.width - 48
                visible: !!root.page && root.page.noteSaveFailure !== ""
                text: root.page ? root.page.noteSaveFailure : ""
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.dangerInk
            }
        }

        // The live transcript.
        LiveTranscriptPreview {
            id: transcriptPane
            objectName: "transcriptPane"
            anchors.fill: parent
            readonly property bool current: root.tab === 1
            opacity: transcriptPane.current ? 1 : 0
            enabled: transcriptPane.current
            visible: transcriptPane.current
            Accessible.ignored: !transcriptPane.current
            workspace: root.workspace
            passageRows: root.passageRows
            givenFocusedPassageId: root.focusedPassageId
            notebook: true
            expanded: false
            showsHeader: false
            showsResizeControl: false
            showsPauseControl: false
            showsInPersonControl: false
            hasFocusTime: !!root.page && root.page.hasSourceTime
            focusTime: root.page ? root.page.sourceTime : 0
            palette: root.palette
        }
    }

    Connections {
        target: root.page
        ignoreUnknownSignals: true
        function onNotesFocusedChanged() { if (root.page && !root.page.notesFocused && editor.activeFocus) editor.focus = false }
    }
}
