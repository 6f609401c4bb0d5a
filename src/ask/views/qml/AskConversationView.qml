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
    readonly property AskConversationController controller: conversation
    readonly property Flickable list: flick

    signal retryRequested(string question)
    signal openRequested(var citation)

    clip: true

    AskConversationController {
        id: conversation
        session: root.session
        onShowsEvidenceChanged: if (root.showsEvidence !== conversation.showsEvidence) root.showsEvidence = conversation.showsEvidence
        onScrollToLatest: Qt.callLater(root.scrollToBottom)
        onSessionChanged: Qt.callLater(root.scrollToBottom)
    }
    onShowsEvidenceChanged: if (conversation.showsEvidence !== root.showsEvidence) conversation.showsEvidence = root.showsEvidence

    // A question asked here is answered aloud: once its answer is complete, assistive technology
    // says it (the turns read back later say nothing).
    readonly property bool asking: root.session !== null && root.session.stateKind === 1
    property bool answerAwaited: false
    onAskingChanged: {
        if (root.asking) root.answerAwaited = true
        else if (root.answerAwaited) Qt.callLater(root.announceAnswer)
    }
    function announceAnswer() {
        root.answerAwaited = false
        if (conversation.turnCount < 1) return
        const turn = conversation.turnAt(conversation.turnCount - 1)
        if (turn.hasAnswer === true) VeltoAccessible.announce(turn.answer || "")
        else if (turn.showsError === true) VeltoAccessible.announce(turn.error || "")
    }

    function scrollToBottom() {
        flick.contentY = Math.max(0, flick.contentHeight - flick.height)
    }
    function holdBottom() {
        if (conversation.holdsBottom) root.scrollToBottom()
    }
    function reportPhase() {
        const phase = flick.dragging ? AskConversationController.Tracking
                    : flick.flicking ? AskConversationController.Decelerating
                    : wheelPause.running ? AskConversationController.Interacting
                    : AskConversationController.Idle
        conversation.scrollPhaseChanged(phase, flick.distance)
    }
    function open(citation) {
        root.openRequested(conversation.takeCitationToOpen(citation))
    }

    // The one evidence popover of the conversation, placed at what opens it.
    function placeEvidence(item, rect) {
        evidence.parent = item
        evidence.anchorRect = rect
    }

    Flickable {
        id: flick
        objectName: "askConversationList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 44
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        readonly property real distance: Math.max(0, flick.contentHeight - (flick.contentY + flick.height))
        Accessible.role: Accessible.List
        Accessible.name: root.session ? root.session.title : ""

        onDraggingChanged: root.reportPhase()
        onFlickingChanged: root.reportPhase()
        onDistanceChanged: conversation.distanceChanged(flick.distance)
        onContentHeightChanged: root.holdBottom()
        onHeightChanged: root.holdBottom()
        onWidthChanged: root.holdBottom()
        Component.onCompleted: root.scrollToBottom()

        // A wheel or touchpad is the user scrolling; the list scrolls itself and counts the wheel
        // as interacting until it rests a moment.
        WheelHandler {
            id: wheel
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => {
                const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 48
                flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY - step))
                const starting = !wheelPause.running
                wheelPause.restart()
                if (starting) root.reportPhase()
                else conversation.scrollPhaseChanged(AskConversationController.Interacting, flick.distance)
            }
        }
        Timer {
            id: wheelPause
            interval: 160
            onTriggered: root.reportPhase()
        }

        Column {
            id: column
            x: 28
            y: 24
            width: Math.max(0, flick.width - 56)
            spacing: 32

            Repeater {
                model: conversation.turnCount
                delegate: Column {
                    id: turnBlock
                    required property int index
                    readonly property var turn: conversation.revision >= 0 ? conversation.turnAt(turnBlock.index) : ({})
                    objectName: "askTurn." + (turnBlock.turn.id || "")
                    width: column.width
                    spacing: 0

                    VeltoText {
                        objectName: "askScopeNotice"
                        visible: turnBlock.turn.scopeChanged === true
                        width: turnBlock.width
                        bottomPadding: 12
                        text: VeltoStrings.text("mac.ask.conversation.scope_changed")
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.style("caption")
                        color: root.palette.inkTertiary
                        palette: root.palette
                    }
                    AskTurnFiles {
                        x: 40
                        width: turnBlock.width - 40
                        attachments: turnBlock.turn.attachments || []
                        session: root.session
                        offersUseAgain: true
                        palette: root.palette
                    }
                    Item { width: 1; height: 6; visible: (turnBlock.turn.attachments || []).length > 0 }
                    AskQuestionBubble {
                        width: turnBlock.width
                        question: turnBlock.turn.question || ""
                        palette: root.palette
                    }
                    Item { width: 1; height: 28 }

                    Column {
                        id: answerBlock
                        width: turnBlock.width
                        spacing: 14

                        VeltoRowButton {
                            id: coverageToggle
                            objectName: "askCoverageToggle"
                            visible: turnBlock.turn.answered === true
                            minWidth: 0
                            minHeight: 28
                            horizontalPadding: 10
                            text: turnBlock.turn.lookedThrough || ""
                            Accessible.description: turnBlock.turn.expanded ? turnBlock.turn.coverage : ""
                            palette: root.palette
                            onClicked: conversation.toggleDetails(turnBlock.turn.id)
                            Row {
                                spacing: 5
                                VeltoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: coverageToggle.text
                                    font: VeltoType.fixed(12, VeltoType.Regular)
                                    color: root.palette.inkTertiary
                                    palette: root.palette
                                }
                                PhIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    systemName: turnBlock.turn.expanded ? "caret-down" : "chevron.right"
                                    size: 10
                                    color: root.palette.inkTertiary
                                }
                            }
                        }
                        VeltoText {
                            objectName: "askCoverageDetails"
                            visible: turnBlock.turn.answered === true && turnBlock.turn.expanded === true
                            width: answerBlock.width
                            text: turnBlock.turn.coverage || ""
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font: VeltoType.style("caption")
                            color: root.palette.inkSecondary
                            palette: root.palette
                        }
                        AskAnswerText {
                            id: answerText
                            visible: turnBlock.turn.hasAnswer === true
                            width: answerBlock.width
                            answer: turnBlock.turn.answer || ""
                            citations: turnBlock.turn.citations || []
                            palette: root.palette
                            onLinkClicked: (link, glyph) => {
                                if (conversation.linkOpens(turnBlock.turn.id, link)) {
                                    root.placeEvidence(answerText, glyph)
                                    conversation.openLink(turnBlock.turn.id, link)
                                }
                            }
                        }
                        VeltoText {
                            objectName: "askTurnError"
                            visible: turnBlock.turn.showsError === true
                            width: answerBlock.width
                            text: turnBlock.turn.error || ""
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font: VeltoType.style("callout")
                            color: root.palette.warningInk
                            palette: root.palette
                        }
                        VeltoText {
                            objectName: "askTurnFallback"
                            visible: text !== ""
                            width: answerBlock.width
                            text: turnBlock.turn.fallback || ""
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font: VeltoType.style("caption")
                            color: root.palette.inkTertiary
                            palette: root.palette
                        }
                        Item {
                            width: answerBlock.width
                            height: Math.max(sourcesButton.visible ? sourcesButton.implicitHeight : 0, copyButton.height)
                            VeltoButton {
                                id: sourcesButton
                                objectName: "askSourcesButton"
                                visible: (turnBlock.turn.citations || []).length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                text: turnBlock.turn.sourcesLabel || ""
                                kind: VeltoButtons.Quiet
                                size: VeltoButtons.Compact
                                minWidth: 44
                                palette: root.palette
                                label: Component {
                                    VeltoText {
                                        text: sourcesButton.text
                                        font: VeltoType.fixed(12, VeltoType.Regular)
                                        color: root.palette.inkTertiary
                                        palette: root.palette
                                    }
                                }
                                onClicked: {
                                    root.placeEvidence(sourcesButton, Qt.rect(0, 0, sourcesButton.width, sourcesButton.height))
                                    conversation.openSources(turnBlock.turn.id)
                                }
                            }
                            Row {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                VeltoText {
                                    objectName: "askTurnModel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: text !== ""
                                    text: turnBlock.turn.modelLabel || ""
                                    font: VeltoType.style("caption")
                                    color: root.palette.inkSecondary
                                    palette: root.palette
                                }
                                VeltoIconButton {
                                    id: copyButton
                                    objectName: "askCopyAnswer"
                                    systemName: "copy"
                                    glyphSize: 14
                                    visualSize: 28
                                    kind: VeltoButtons.Quiet
                                    isEnabled: turnBlock.turn.hasAnswer === true
                                    accessibleName: VeltoStrings.text("mac.chat.copy_answer")
                                    palette: root.palette
                                    onClicked: conversation.copyAnswer(turnBlock.index)
                                    VeltoIconTooltip { title: VeltoStrings.text("mac.chat.copy_answer") }
                                }
                            }
                        }
                        Repeater {
                            model: (turnBlock.turn.actions || []).length
                            delegate: AssistActionCardView {
                                required property int index
                                width: answerBlock.width
                                action: turnBlock.turn.actions[index] || ({})
                                palette: root.palette
                            }
                        }
                    }
                }
            }

            Column {
                id: pendingBlock
                objectName: "askPending"
                visible: conversation.showsPending
                width: column.width
                spacing: 28
                Column {
                    width: pendingBlock.width
                    spacing: 6
                    AskTurnFiles {
                        x: 40
                        width: pendingBlock.width - 40
                        attachments: conversation.pendingAttachments
                        palette: root.palette
                    }
                    AskQuestionBubble {
                        width: pendingBlock.width
                        question: conversation.pendingQuestion
                        palette: root.palette
                    }
                }
                AskAnswerText {
                    objectName: "askPartialAnswer"
                    visible: root.session !== null && root.session.partial !== ""
                    width: pendingBlock.width
                    answer: root.session ? root.session.partial : ""
                    linksCitations: false
                    palette: root.palette
                }
                VeltoProcessingStatus {
                    objectName: "askThinking"
                    visible: conversation.showsThinking
                    width: Math.min(implicitWidth, pendingBlock.width)
                    label: VeltoStrings.text("mac.ask.no_answer_yet")
                    iconState: VeltoAssistantIcon.Thinking
                    palette: root.palette
                }
                VeltoText {
                    visible: text !== ""
                    width: pendingBlock.width
                    text: conversation.pendingFallback
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.style("caption")
                    color: root.palette.inkTertiary
                    palette: root.palette
                }
                AskStoppedRow {
                    visible: conversation.showsPendingStopped
                    question: conversation.stoppedQuestion
                    enabled: !conversation.asking
                    palette: root.palette
                    onRetry: (question) => root.retryRequested(question)
                }
            }

            AskStoppedRow {
                objectName: "askStoppedRow"
                visible: conversation.showsStoppedRow
                question: conversation.stoppedQuestion
                enabled: !conversation.asking
                palette: root.palette
                onRetry: (question) => root.retryRequested(question)
            }

            Column {
                objectName: "askFailure"
                visible: conversation.showsFailure
                width: column.width
                spacing: 8
                VeltoText {
                    objectName: "askFailureMessage"
                    visible: conversation.showsFailureMessage
                    width: column.width
                    text: conversation.failureMessage
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font: VeltoType.style("callout")
                    color: root.palette.warningInk
                    palette: root.palette
                }
                VeltoButton {
                    objectName: "askFailureRetry"
                    visible: conversation.failureQuestion !== ""
                    text: VeltoStrings.text("mac.chat.retry")
                    kind: VeltoButtons.Link
                    size: VeltoButtons.Compact
                    minWidth: 44
                    isEnabled: !conversation.asking
                    palette: root.palette
                    onClicked: root.retryRequested(conversation.failureQuestion)
                }
            }

            Item {
                objectName: "latest"
                width: column.width
                height: 1
            }
        }
    }

    Popup {
        id: evidence
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: evidence }
        objectName: "askEvidencePopover"
        property rect anchorRect: Qt.rect(0, 0, 0, 0)
        readonly property bool isSources: conversation.sourcesOpen
        x: evidence.anchorRect.x
        y: root.evidenceY(evidence.anchorRect, evidence.implicitHeight)
        // Kept inside the window: moved in from an edge it would cross, and made smaller only
        // where the window is smaller than it.
        margins: 12
        padding: 0
        modal: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        visible: conversation.showsEvidence && conversation.evidenceAnchor !== ""
        onClosed: conversation.showsEvidence = false
        background: Rectangle {
            radius: 12
            color: root.palette.surface
            border.color: root.palette.hairline
            border.width: 1
        }
        contentItem: Item {
            implicitWidth: 340
            implicitHeight: evidence.isSources ? sources.implicitHeight : preview.implicitHeight
            clip: true
            AskSourcesPopover {
                id: sources
                visible: evidence.isSources
                width: parent.width
                height: parent.height
                citations: evidence.isSources ? (conversation.revision >= 0 ? root.turnCitations(conversation.evidenceTurn) : []) : []
                header: evidence.isSources ? root.turnSourcesLabel(conversation.evidenceTurn) : ""
                source: conversation.source
                palette: root.palette
                onChosen: (index) => conversation.showSource(index)
                onCloseRequested: conversation.closeSource()
                onOpenRequested: (citation) => root.open(citation)
            }
            AskSourceCard {
                id: preview
                visible: !evidence.isSources
                width: parent.width
                height: parent.height
                citation: conversation.preview
                palette: root.palette
                onCloseRequested: conversation.closeSource()
                onOpenRequested: (citation) => root.open(citation)
            }
        }
    }

    // Where the evidence popover stands, in its anchor's item: under the anchor where it fits
    // between the anchor and the window's foot, else over the anchor where it fits there (a
    // citation near the foot of the window), else under it, and the popover's margins move it in.
    function evidenceY(anchor, height) {
        const below = anchor.y + anchor.height + 6
        const item = evidence.parent
        if (!item || !root.Window.window) return below
        const windowHeight = root.Window.height
        if (item.mapToItem(null, 0, below).y + height + evidence.margins <= windowHeight) return below
        const above = anchor.y - 6 - height
        return item.mapToItem(null, 0, above).y >= evidence.margins ? above : below
    }

    function turnRow(turnId) {
        for (let i = 0; i < conversation.turnCount; ++i) {
            const turn = conversation.turnAt(i)
            if (turn.id === turnId) return turn
        }
        return ({})
    }
    function turnCitations(turnId) { return root.turnRow(turnId).citations || [] }
    function turnSourcesLabel(turnId) { return root.turnRow(turnId).sourcesLabel || "" }
}
