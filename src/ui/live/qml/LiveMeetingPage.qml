import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Live

// The live meeting page of the main window. While the recorder is busy: the title with its
// elapsed badge, the controls, the reading card and the meeting's Ask pane beside it (below it
// in a narrow window; the two keep their state across the switch). Before the first capture a
// line says the meeting is starting; after the end a card says whether it was saved. A failed
// capture shows its message under the title. All state and actions are the page model's.
Rectangle {
    id: root
    property var page: LiveMeetingEnvironment.page   // LiveMeetingPageModel
    readonly property var workspace: root.page ? root.page.workspace : null
    // Rows of passages for the transcript (previews); the workspace's when null.
    property var passageRows: null
    property string focusedPassageId
    property VeltoPalette palette: VeltoTheme.current
    readonly property var layout: LiveMeetingMeasures.of(root.width, root.height)
    readonly property string body: root.page ? root.page.body : "starting"
    readonly property alias header: header
    readonly property alias controls: controls
    readonly property alias readingCard: readingCard
    readonly property alias askPane: askPane
    readonly property alias scroll: scroll

    objectName: "liveMeetingPage"
    color: root.palette.background
    Accessible.role: Accessible.Pane
    Accessible.name: root.page ? root.page.headerTitle : ""

    // The recording's start and end are said (the start also when the page opens on it).
    onBodyChanged: {
        // A new meeting's first line and its saving are said again.
        if (root.body !== "busy") root.firstLineSaid = false
        if (root.body === "busy") root.savingSaid = false
        root.announceBody()
    }
    // (The end's card shows once the meeting is saved: the saving is said as it starts, once: at
    // the press of End, or when the recording ends otherwise, from the menu or the call's end.)
    readonly property string badgeStatus: root.page ? root.page.badgeStatus : ""
    property bool savingSaid: false
    function announceSaving() {
        if (root.savingSaid) return
        root.savingSaid = true
        VeltoAccessible.announce(VeltoStrings.text("mac.meeting.live.status_saving"))
    }
    onBadgeStatusChanged: if (root.badgeStatus === VeltoStrings.text("mac.meeting.live.status_saving")) root.announceSaving()
    // The body seen last: a page that opens on a recording and then hears of it says it once.
    property string bodySaid: ""
    function announceBody() {
        if (!root.page || root.body === root.bodySaid) return
        root.bodySaid = root.body
        if (root.body === "busy") VeltoAccessible.announce(root.page.badgeStatus)
        else if (root.body === "ended") VeltoAccessible.announce(root.page.endedTitle)
    }

    // The meeting's first settled line is said as it comes, and the latest on request
    // (Ctrl+Shift+L, while the page shows), for a screen reader reading elsewhere on the page.
    readonly property string latestLine: root.workspace && root.workspace.latestLine !== undefined ? root.workspace.latestLine : ""
    property bool firstLineSaid: false
    onLatestLineChanged: {
        if (root.body !== "busy") return
        if (root.latestLine.length === 0) { root.firstLineSaid = false; return }
        if (root.firstLineSaid) return
        root.firstLineSaid = true
        VeltoAccessible.announce(root.latestLine)
    }
    function readLatestLine() {
        VeltoAccessible.announce(root.latestLine.length > 0 ? root.latestLine
                                                            : VeltoStrings.text("mac.home.detail.transcript_empty.title"))
    }
    Shortcut {
        sequence: "Ctrl+Shift+L"
        enabled: root.visible && root.body === "busy"
        onActivated: root.readLatestLine()
    }

    Component.onCompleted: {
        if (root.page) root.page.appear()
        if (root.body === "busy") Qt.callLater(root.announceBody)
    }
    // The page may outlive a stand-in model at teardown.
    Component.onDestruction: if (root.page && typeof root.page.disappear === "function") root.page.disappear()

    Flickable {
        id: scroll
        objectName: "liveScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.name: root.page ? root.page.headerTitle : ""
        }

        Column {
            id: column
            x: root.layout.padding
            y: 26
            width: root.layout.contentWidth
            spacing: 26

            // Header: the title, editable while recording, with the elapsed badge while busy.
            Item {
                width: parent.width
                height: Math.max(44, header.implicitHeight) + 24
                EditableMeetingTitle {
                    id: header
                    objectName: "liveTitle"
                    width: parent.width
                    title: root.page ? root.page.headerTitle : ""
                    currentName: root.page ? root.page.currentName : ""
                    canEdit: !!root.page && root.page.canEditTitle
                    fontSize: 24
                    palette: root.palette
                    onSaveRequested: title => root.page.rename(title, header.editor)
                    LiveElapsedBadge {
                        visible: root.body === "busy"
                        status: root.page ? root.page.badgeStatus : ""
                        elapsed: root.page ? root.page.elapsedText : ""
                        palette: root.palette
                    }
                }
            }

            // The failure notice.
            Rectangle {
                objectName: "failureNotice"
                visible: !!root.page && root.page.showsFailure
                width: parent.width
                height: failureRow.implicitHeight + 32
                radius: 12
                color: root.palette.dangerSoft
                Accessible.role: Accessible.AlertMessage
                Accessible.name: failureText.text
                Row {
                    id: failureRow
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 8
                    PhIcon {
                        systemName: "exclamationmark.triangle"
                        size: 16
                        color: root.palette.dangerInk
                    }
                    VeltoText {
                        id: failureText
                        objectName: "failureText"
                        width: parent.width - 24
                        text: root.page ? root.page.failureMessage : ""
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.style("callout")
                        color: root.palette.dangerInk
                        Accessible.ignored: true
                    }
                }
            }

            // Busy: the controls, then the card and the Ask pane.
            LiveMeetingControls {
                id: controls
                visible: root.body === "busy"
                width: parent.width
                page: root.page
                workspace: root.workspace
                palette: root.palette
                onEndPressed: root.announceSaving()
            }
            Item {
                id: liveArea
                objectName: "liveArea"
                visible: root.body === "busy"
                width: parent.width
                height: root.layout.compact ? readingCard.height + 24 + askPane.height
                                            : Math.max(readingCard.height, askPane.height)
                // The card's shadow: black at 4 %, 7.8 soft (a Gaussian of deviation 3.9), 8 down.
                VeltoShadow {
                    objectName: "readingCardShadow"
                    x: readingCard.x
                    y: readingCard.y
                    width: readingCard.width
                    height: readingCard.height
                    cornerRadius: readingCard.radius
                    blurRadius: 7.8
                    offsetY: 8
                    color: Qt.rgba(0, 0, 0, 0.04)
                }
                LiveMeetingReadingCard {
                    id: readingCard
                    x: 0
                    y: 0
                    width: root.layout.compact ? liveArea.width : liveArea.width - 24 - askPane.width
                    height: root.layout.readingCardHeight
                    page: root.page
                    workspace: root.workspace
                    passageRows: root.passageRows
                    focusedPassageId: root.focusedPassageId
                    palette: root.palette
                }
                MeetingAskPane {
                    id: askPane
                    x: root.layout.compact ? 0 : liveArea.width - width
                    y: root.layout.compact ? readingCard.height + 24 : 0
                    width: root.layout.askHasWidth ? root.layout.askWidth : liveArea.width
                    height: root.layout.askHeight
                    palette: root.palette
                    cited: (kind, meetingId, segmentId, startMs, session) => {
                        if (root.page) root.page.openCitation(kind, meetingId, segmentId, startMs, session)
                    }
                }
            }

            VeltoText {
                objectName: "startingText"
                visible: root.body === "starting"
                text: VeltoStrings.text("mac.meeting.live.starting")
                color: root.palette.inkSecondary
            }

            LiveEndedCard {
                objectName: "endedCard"
                visible: root.body === "ended"
                width: parent.width
                title: root.page ? root.page.endedTitle : ""
                body: root.page ? root.page.endedBody : ""
                palette: root.palette
                onBack: root.page.goBack()
            }
        }
    }
}
