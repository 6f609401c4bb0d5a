import QtQuick
import Velto.Kit
import Velto.Ask

// The Ask pane of the meeting being recorded. It works on the conversation the dock store keeps
// for the recorder's meeting (the model reads the store, the account, the client, the recorder and
// the policy from the Ask environment): the conversation once it has content, else room; a notice
// (the account may not read meetings, or the meeting stays on this computer) or the Summarize row;
// the model notice; and the composer, on which files can be dropped. `cited` is what the pane
// calls for a source it cites (kind, meetingId, segmentId, startMs, session).
Item {
    id: root
    property var cited: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: pane
    readonly property var session: pane.session

    // The model's prompts (MeetingAskPaneModel.Prompt).
    readonly property int promptWorkspaceNotice: 0
    readonly property int promptLocalNotice: 1
    readonly property int promptSummarize: 3

    objectName: "meetingAskPane"
    Accessible.role: Accessible.Pane
    Accessible.name: VeltoStrings.text("mac.meeting.live.ask_placeholder")

    MeetingAskPaneModel { id: pane }

    function openCitation(citation) {
        if (!root.cited || !citation) return
        root.cited(citation.kind, citation.meetingId, citation.segmentId,
                   citation.startMs === undefined || citation.startMs === null ? -1 : citation.startMs,
                   pane.sessionId())
    }

    Rectangle {
        id: card
        objectName: "meetingAskPaneCard"
        anchors.fill: parent
        radius: 22
        color: root.palette.background
        clip: true

        ChatSurfaceRegion {
            id: hitRegion
            objectName: "meetingAskPaneRegion"
            anchors.fill: parent
        }

        // The conversation, or the room that keeps the rest at the bottom.
        Item {
            id: conversationArea
            x: 0
            y: 0
            width: card.width
            height: Math.max(24, card.height - lower.height - 12)
            AskConversationView {
                id: conversation
                objectName: "meetingAskConversation"
                anchors.fill: parent
                visible: pane.showsConversation
                session: pane.showsConversation ? pane.session : null
                palette: root.palette
                // Both ways: the view opens and closes its popovers, a new meeting closes them.
                onShowsEvidenceChanged: pane.showsEvidence = conversation.showsEvidence
                Connections {
                    target: pane
                    function onShowsEvidenceChanged() {
                        if (conversation.showsEvidence !== pane.showsEvidence) conversation.showsEvidence = pane.showsEvidence
                    }
                }
                onRetryRequested: (question) => pane.retry(question)
                onOpenRequested: (citation) => root.openCitation(citation)
            }
        }

        Column {
            id: lower
            objectName: "meetingAskLower"
            x: 24
            width: card.width - 48
            y: card.height - lower.height - 18
            spacing: 12

            VeltoText {
                objectName: "meetingAskWorkspaceNotice"
                visible: pane.prompt === root.promptWorkspaceNotice
                width: lower.width
                text: VeltoStrings.text("mac.ask.workspace_keeps_local")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("callout")
                color: root.palette.inkSecondary
            }
            VeltoText {
                objectName: "meetingAskLocalNotice"
                visible: pane.prompt === root.promptLocalNotice
                width: lower.width
                text: VeltoStrings.text("mac.ask.local_meeting")
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
            }
            VeltoRowButton {
                id: summarize
                objectName: "meetingAskSummarize"
                visible: pane.prompt === root.promptSummarize
                width: lower.width
                highlightsOnHover: true
                isSelected: false
                horizontalPadding: 0
                isEnabled: pane.summarizeEnabled
                text: summarizeLabel.text
                palette: root.palette
                onClicked: pane.summarize()
                Rectangle {
                    width: summarize.width
                    height: summarizeRow.height + 26
                    radius: 12
                    color: root.palette.surface
                    Row {
                        id: summarizeRow
                        x: 16
                        y: 13
                        width: parent.width - 32
                        spacing: 8
                        PhIcon {
                            systemName: "meeting-summarize"
                            size: 24
                            color: root.palette.ink
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        VeltoText {
                            id: summarizeLabel
                            width: summarizeRow.width - 32
                            anchors.verticalCenter: parent.verticalCenter
                            text: VeltoStrings.text("mac.meeting.live.summarize")
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font: VeltoType.fixed(15, VeltoType.Medium)
                            color: root.palette.ink
                            Accessible.ignored: true
                        }
                    }
                }
            }

            AskModelNotice {
                objectName: "meetingAskModelNotice"
                width: lower.width
                session: pane.session
                visible: pane.hasSession && text !== ""
            }

            // The composer box: a shadow under it, the stroke over it, and drops of files on it.
            Item {
                id: box
                objectName: "meetingAskComposer"
                width: lower.width
                height: Math.max(102, composer.implicitHeight + 30)
                VeltoRectangularGlow {
                    objectName: "meetingAskComposerShadow"
                    anchors.fill: parent
                    anchors.topMargin: 5
                    anchors.bottomMargin: -5
                    glowRadius: 8
                    spread: 0
                    cornerRadius: 16 + 8
                    color: Qt.rgba(0, 0, 0, 0.05)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: root.palette.surface
                }
                Column {
                    id: composer
                    x: 15
                    y: 15
                    width: box.width - 30
                    spacing: 10
                    AskComposerEditor {
                        id: editor
                        objectName: "meetingAskEditor"
                        // The editor's group, which its scrolling frame belongs to.
                        Accessible.role: Accessible.Grouping
                        Accessible.name: editor.placeholder
                        width: composer.width
                        height: Math.max(28, implicitHeight)
                        text: pane.draft
                        selectionLocation: pane.selectionStart
                        selectionLength: pane.selectionLength
                        focusRequest: 0
                        surfaceView: hitRegion
                        placeholder: VeltoStrings.text("mac.meeting.live.ask_placeholder")
                        interactive: true
                        enabled: pane.editorEnabled
                        fontSize: 16
                        maximumHeight: 100
                        palette: root.palette
                        placeholderColor: root.palette.inkSecondary
                        attachesFiles: pane.allowed
                        attachesImages: pane.allowed
                        onTextEdited: (text) => pane.draft = text
                        onSelectionEdited: (location, length) => pane.setSelection(location, length)
                        onFocusedChanged: pane.focused = editor.focused
                        onSubmit: pane.submit()
                        onAttachFiles: (urls) => pane.attachDropped(urls)
                        onAttachImage: (png) => pane.attachImage(png)
                    }
                    AskComposerTools {
                        objectName: "meetingAskTools"
                        visible: pane.showsTools
                        width: composer.width
                        session: pane.showsTools ? pane.session : null
                        screenContext: false
                        preparing: false
                        showsDictation: false
                        palette: root.palette
                        onSend: pane.submit()
                    }
                    VeltoText {
                        objectName: "meetingAskAttachmentError"
                        visible: pane.hasAttachmentError
                        width: composer.width
                        text: pane.attachmentError
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font: VeltoType.style("caption")
                        color: root.palette.warningInk
                    }
                }
                Rectangle {
                    objectName: "meetingAskComposerStroke"
                    anchors.fill: parent
                    radius: 16
                    color: "transparent"
                    border.width: 1
                    border.color: pane.focused ? root.palette.accentInk : root.palette.hairlineStrong
                }
                DropArea {
                    anchors.fill: parent
                    keys: ["text/uri-list"]
                    onDropped: (drop) => {
                        if (pane.acceptDropped(drop.urls)) drop.accept(Qt.CopyAction)
                    }
                }
            }
        }
    }
}
