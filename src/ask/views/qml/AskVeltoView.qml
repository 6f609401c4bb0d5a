import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Ask

// The main window's Ask chat surface over the shell's content: the dock store's pinned session as
// a collapsed pill at the bottom, a floating card at most 650 wide, or the chat section's page,
// with its header (history, new chat, expand or return, collapse), the conversation or the empty
// state, the model notice and the composer. Its state and actions are AskChatSurfaceModel's.
//
// What the shell gives:
//   presentation     the dock's presentation as the shell follows it ("collapsed", "floating",
//                    "page"); unset, the model's own
//   expand, returnToContent
//                    functions taking nothing: show the chat section with the page, and leave it
//   openCited        function (kind, meetingId, segmentId, sessionId, startMs): open a cited source
//                    (startMs: where the cited line starts, -1 for none)
// Everything else comes from the Ask environment; without a dock store the pill shows and does
// nothing.
Item {
    id: root
    objectName: "askVeltoView"
    property string presentation: surface.presentation
    property var expand: null
    property var returnToContent: null
    property var openCited: null
    // Previews and tests: a dock store of their own in place of the Ask environment's.
    property var store: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: surface
    readonly property alias card: card
    readonly property alias editor: editor
    readonly property alias historyPopup: historyPopup
    readonly property bool collapsed: root.presentation === "collapsed"
    readonly property bool page: root.presentation === "page"
    readonly property bool floating: !root.collapsed && !root.page
    readonly property int duration: AccessibilitySettings.reduceMotion ? 0 : 240
    readonly property real cardRadius: root.page ? 16 : root.collapsed ? 20 : 24
    readonly property real readingWidth: root.page ? 700 : Number.POSITIVE_INFINITY

    AskChatSurfaceModel {
        id: surface
        store: root.store
        onExpandRequested: if (root.expand) root.expand()
        onReturnToContentRequested: if (root.returnToContent) root.returnToContent()
        onOpenCitedRequested: (kind, meetingId, segmentId, sessionId, startMs) => {
            if (root.openCited) root.openCited(kind, meetingId, segmentId, sessionId, startMs)
        }
    }

    // The surface moves with the surface animation only while the presentation or whether there
    // is a conversation changes; otherwise (its first layout, the composer growing) it follows at
    // once.
    property bool animating: false
    onPresentationChanged: root.animate()
    readonly property bool shownConversation: surface.hasConversation
    onShownConversationChanged: root.animate()
    property bool laidOut: false
    Component.onCompleted: Qt.callLater(() => { root.laidOut = true })
    function animate() {
        if (root.duration === 0 || !root.laidOut) return
        root.animating = true
        settle.restart()
    }
    Timer {
        id: settle
        interval: root.duration + 40
        onTriggered: root.animating = false
    }

    function faded(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    Keys.onEscapePressed: (event) => { event.accepted = surface.escape() }

    component SurfaceAnimation: NumberAnimation {
        // (Behaviors using it are enabled only while the surface animates.)
        duration: root.duration
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.2, 0, 0.2, 1, 1, 1]
    }

    // The fade under the card, outside the page.
    Rectangle {
        objectName: "askBottomFade"
        visible: !root.page
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 96
        gradient: Gradient {
            GradientStop { position: 0; color: root.faded(root.palette.background, 0) }
            GradientStop { position: 0.5; color: root.faded(root.palette.background, 0.78) }
            GradientStop { position: 1; color: root.palette.background }
        }
        Accessible.ignored: true
    }

    Item {
        id: card
        objectName: "askCard"
        // Over the page's lists: a control that takes the focus scrolls above it.
        VeltoKeys.coversContent: !root.page
        readonly property real horizontalPadding: root.page ? 0 : 28
        width: root.page ? root.width : Math.min(650, Math.max(0, root.width - 2 * horizontalPadding))
        height: root.page ? root.height : Math.min(content.implicitHeight, root.height - 18)
        x: (root.width - width) / 2
        y: root.page ? 0 : root.height - 18 - height
        Behavior on width { enabled: root.animating; SurfaceAnimation {} }
        Behavior on height { enabled: root.animating; SurfaceAnimation {} }
        Behavior on y { enabled: root.animating; SurfaceAnimation {} }

        // Two shadows, none in the page.
        VeltoShadow {
            anchors.fill: parent
            visible: !root.page
            cornerRadius: root.cardRadius
            blurRadius: 20
            offsetY: 8
            color: Qt.rgba(0, 0, 0, 0.11)
        }
        VeltoShadow {
            anchors.fill: parent
            visible: !root.page
            cornerRadius: root.cardRadius
            blurRadius: 4
            offsetY: 2
            color: Qt.rgba(0, 0, 0, 0.04)
        }
        VeltoAurora {
            anchors.fill: parent
            visible: !root.page
            active: surface.asking
            cornerRadius: root.cardRadius
            placement: VeltoAurora.Composer
            palette: root.palette
        }
        // The border: a gradient shape with the fill laid one point inside it.
        Rectangle {
            objectName: "askCardBorder"
            anchors.fill: parent
            visible: !root.page
            radius: root.cardRadius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.8) }
                GradientStop {
                    position: 1
                    color: surface.focused ? root.faded(root.palette.accentInk, 0.65) : root.palette.hairlineStrong
                }
            }
        }
        Rectangle {
            objectName: "askCardFill"
            anchors.fill: parent
            anchors.margins: root.page ? 0 : 1
            radius: Math.max(0, root.cardRadius - (root.page ? 0 : 1))
            color: root.page ? root.palette.background : root.palette.surface
        }
        ChatSurfaceRegion {
            id: region
            objectName: "askSurfaceRegion"
            anchors.fill: parent
        }

        Column {
            id: content
            objectName: "askCardContent"
            width: card.width
            height: root.page ? card.height : implicitHeight
            enabled: !root.collapsed
            Accessible.ignored: root.collapsed

            // ---- The header ----
            Item {
                id: header
                objectName: "askHeader"
                width: content.width
                height: root.collapsed ? 0 : 48
                // Closed, its buttons leave the accessibility tree too.
                visible: height > 0
                clip: true
                Accessible.ignored: root.collapsed
                Behavior on height { enabled: root.animating; SurfaceAnimation {} }

                VeltoButton {
                    id: historyButton
                    objectName: "askHistoryButton"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: VeltoStrings.text("mac.chat.history")
                    kind: VeltoButtons.Quiet
                    size: VeltoButtons.Compact
                    minWidth: 44
                    palette: root.palette
                    label: Component {
                        Row {
                            spacing: 5
                            PhIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                systemName: "clock.arrow.circlepath"
                                size: 17
                                color: root.palette.inkTertiary
                            }
                            VeltoText {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !root.collapsed
                                text: VeltoStrings.text("mac.chat.history")
                                font: VeltoType.fixed(12, VeltoType.Regular)
                                color: root.palette.inkTertiary
                                Accessible.ignored: true
                            }
                            PhIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                systemName: "caret-down"
                                size: 11
                                color: root.palette.inkTertiary
                            }
                        }
                    }
                    onClicked: surface.toggleHistory()
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    VeltoButton {
                        objectName: "askNewChat"
                        anchors.verticalCenter: parent.verticalCenter
                        text: VeltoStrings.text("mac.shell.ask.new_chat")
                        kind: VeltoButtons.Quiet
                        size: VeltoButtons.Compact
                        minWidth: 44
                        palette: root.palette
                        label: Component {
                            Row {
                                spacing: 7
                                PhIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    systemName: "note-pencil"
                                    size: 17
                                    color: root.palette.inkTertiary
                                }
                                VeltoText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: root.page
                                    text: VeltoStrings.text("mac.shell.ask.new_chat")
                                    font: VeltoType.fixed(12, VeltoType.Regular)
                                    color: root.palette.inkTertiary
                                    Accessible.ignored: true
                                }
                            }
                        }
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: text
                        onClicked: surface.newChat()
                    }
                    VeltoIconButton {
                        objectName: "askExpandOrReturn"
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: root.page ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
                        glyphSize: 17
                        visualSize: 28
                        kind: VeltoButtons.Quiet
                        accessibleName: VeltoStrings.text(root.page ? "mac.chat.return_floating" : "mac.chat.expand")
                        palette: root.palette
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: accessibleName
                        onClicked: surface.expandOrReturn()
                    }
                    VeltoIconButton {
                        objectName: "askCollapse"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.page
                        systemName: "minus"
                        glyphSize: 17
                        visualSize: 28
                        kind: VeltoButtons.Quiet
                        accessibleName: VeltoStrings.text("mac.shell.ask.collapse")
                        palette: root.palette
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: accessibleName
                        onClicked: surface.collapse()
                    }
                }
            }

            // ---- The conversation, or the empty state ----
            Item {
                id: area
                objectName: "askConversationArea"
                // The model's height for the surface's, again whenever the conversation or presentation changes.
                readonly property real fixed: root.page ? -1
                    : (surface.hasConversation, surface.presentation, surface.conversationHeight(root.height))
                readonly property real rest: content.height - header.height - notice.height - composerFrame.height
                width: Math.min(content.width, root.readingWidth)
                anchors.horizontalCenter: parent.horizontalCenter
                height: root.page ? Math.max(0, rest)
                      : root.collapsed ? 0
                      : fixed >= 0 ? fixed : empty.implicitHeight
                clip: true
                Accessible.ignored: root.collapsed

                Loader {
                    id: conversation
                    objectName: "askSurfaceConversation"
                    anchors.fill: parent
                    active: surface.hasConversation && !root.collapsed
                    sourceComponent: Component {
                        AskConversationView {
                            id: view
                            session: surface.pinned
                            showsEvidence: surface.showsEvidence
                            palette: root.palette
                            onShowsEvidenceChanged: surface.showsEvidence = showsEvidence
                            onRetryRequested: (question) => surface.retry(question)
                            onOpenRequested: (citation) => surface.openCitation(citation)
                            Connections {
                                target: surface
                                function onShowsEvidenceChanged() { view.showsEvidence = surface.showsEvidence }
                            }
                        }
                    }
                }

                Column {
                    id: empty
                    objectName: "askEmptyState"
                    visible: !surface.hasConversation && !root.collapsed
                    readonly property real pad: root.page ? 24 : 16
                    width: parent.width
                    y: root.page ? Math.max(0, (area.height - implicitHeight) / 2) : 0
                    topPadding: pad
                    bottomPadding: pad
                    spacing: root.page ? 20 : 12

                    // The page: the picture, the introduction and its two prompts.
                    Column {
                        visible: root.page
                        width: parent.width
                        spacing: 14
                        Image {
                            objectName: "askChatEmptyImage"
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: "qrc:/Velto/Ask/images/chat-empty.svg"
                            sourceSize: Qt.size(180, 120)
                            width: 180
                            height: 120
                            fillMode: Image.PreserveAspectFit
                            opacity: 0.78
                            Accessible.ignored: true
                        }
                        VeltoText {
                            objectName: "askIntroText"
                            width: parent.width - 2 * empty.pad
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            text: VeltoStrings.text(surface.hasMeetings ? "chat.intro.meetings" : "chat.intro.no_meetings")
                            font: VeltoType.fixed(14, VeltoType.Regular)
                            color: root.palette.inkTertiary
                        }
                        Row {
                            visible: surface.hasMeetings
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 8
                            Repeater {
                                model: [
                                    {key: "chat.intro.recap", prompt: "chat.intro.recap_prompt"},
                                    {key: "chat.intro.follow_ups", prompt: "chat.intro.follow_ups_prompt"}
                                ]
                                delegate: VeltoButton {
                                    required property var modelData
                                    objectName: "askIntro." + modelData.key
                                    text: VeltoStrings.text(modelData.key)
                                    kind: VeltoButtons.Secondary
                                    size: VeltoButtons.Compact
                                    color: root.palette.ink
                                    palette: root.palette
                                    onClicked: surface.fillIntroduction(modelData.prompt)
                                }
                            }
                        }
                    }
                    // The card: the title and two suggestions that ask at once.
                    Column {
                        visible: !root.page
                        width: parent.width
                        spacing: 12
                        VeltoText {
                            objectName: "askEmptyTitle"
                            width: parent.width - 2 * empty.pad
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            text: VeltoStrings.text("mac.chat.empty.title")
                            font: VeltoType.relative(18, VeltoType.Medium, "headline")
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 8
                            Repeater {
                                model: [
                                    {key: "mac.chat.suggest.catch_up", question: "mac.chat.question.catch_up"},
                                    {key: "mac.chat.suggest.follow_ups", question: "mac.chat.question.follow_ups"}
                                ]
                                delegate: VeltoButton {
                                    required property var modelData
                                    objectName: "askSuggest." + modelData.key
                                    text: VeltoStrings.text(modelData.key)
                                    kind: VeltoButtons.Secondary
                                    size: VeltoButtons.Compact
                                    color: root.palette.ink
                                    palette: root.palette
                                    onClicked: surface.askSuggestion(modelData.question)
                                }
                            }
                        }
                    }
                    VeltoText {
                        objectName: "askSurfaceError"
                        visible: surface.hasHistoryError
                        width: parent.width - 2 * empty.pad
                        anchors.horizontalCenter: parent.horizontalCenter
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        text: surface.historyError
                        font: VeltoType.style("caption")
                        color: root.palette.warningInk
                    }
                }
            }

            // ---- The model notice ----
            Item {
                id: notice
                width: content.width
                visible: !root.collapsed && surface.pinned !== null && noticeText.visible
                height: visible ? noticeText.implicitHeight + 6 : 0
                AskModelNotice {
                    id: noticeText
                    width: Math.min(content.width, 700) - 48
                    anchors.horizontalCenter: parent.horizontalCenter
                    session: surface.pinned
                }
            }

            // ---- The composer ----
            Item {
                id: composerFrame
                objectName: "askComposerFrame"
                readonly property real outerPadding: root.page ? 32 : root.floating ? 12 : 0
                readonly property real bottomPadding: root.page ? 22 : root.floating ? 12 : 0
                width: content.width
                height: composer.height + bottomPadding

                Item {
                    id: composer
                    objectName: "askComposer"
                    readonly property real verticalPadding: root.collapsed ? 7 : 11
                    width: Math.min(700, composerFrame.width - 2 * composerFrame.outerPadding)
                    height: Math.max(54, composerColumn.implicitHeight + 2 * verticalPadding)
                    anchors.horizontalCenter: parent.horizontalCenter

                    VeltoAurora {
                        anchors.fill: parent
                        visible: root.page
                        active: surface.asking
                        cornerRadius: 16
                        placement: VeltoAurora.Composer
                        palette: root.palette
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: !root.collapsed
                        radius: 14
                        color: root.palette.background
                    }
                    Rectangle {
                        objectName: "askComposerBorder"
                        anchors.fill: parent
                        visible: !root.collapsed
                        radius: 16
                        color: "transparent"
                        border.width: 1
                        border.color: surface.focused ? root.palette.accentInk : root.palette.hairline
                    }

                    Column {
                        id: composerColumn
                        x: 14
                        y: composer.verticalPadding
                        width: composer.width - 28
                        spacing: root.collapsed ? 0 : 8
                        Row {
                            width: parent.width
                            spacing: 10
                            VeltoActivityMark {
                                objectName: "askActivityMark"
                                visible: root.collapsed
                                anchors.verticalCenter: parent.verticalCenter
                                width: 26
                                height: 26
                                processing: surface.asking
                            }
                            AskComposerEditor {
                                id: editor
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - (root.collapsed ? 36 : 0)
                                height: implicitHeight
                                text: surface.draft
                                selectionLocation: surface.selectionLocation
                                selectionLength: surface.selectionLength
                                focusRequest: surface.focusRequests
                                surfaceView: region
                                placeholder: surface.placeholder
                                interactive: !root.collapsed
                                fontSize: 14
                                maximumHeight: 100
                                palette: root.palette
                                placeholderColor: root.palette.inkTertiary
                                Accessible.name: VeltoStrings.text("mac.chat.message")
                                onTextEdited: (text) => surface.draft = text
                                onSelectionEdited: (location, length) => {
                                    surface.selectionLocation = location
                                    surface.selectionLength = length
                                }
                                onFocusedChanged: surface.focused = focused
                                onSubmit: surface.submit()
                                onActivate: surface.activate()
                                // A press in a popover of the surface is not a press outside it.
                                onDismiss: if (!historyHover.hovered && !surface.showsEvidence) surface.dismiss()
                            }
                        }
                        // The tools are made the first time the card opens (the pill has none).
                        VeltoLazyLoader {
                            objectName: "askComposerToolsLoader"
                            wanted: !root.collapsed && surface.pinned !== null
                            visible: wanted
                            width: parent.width
                            sourceComponent: AskComposerTools {
                                session: surface.pinned
                                screenContext: false
                                preparing: false
                                showsDictation: true
                                palette: root.palette
                                onSend: surface.submit()
                            }
                        }
                    }
                }
            }
        }

        // The pill: a click anywhere on it opens the card.
        AbstractButton {
            id: askPill
            objectName: "askPill"
            anchors.fill: parent
            visible: root.collapsed
            Accessible.role: Accessible.Button
            Accessible.name: VeltoStrings.text("mac.chat.placeholder")
            background: null
            contentItem: null
            onClicked: surface.openPill()
            // Qt 6.4's stock control offers the bus this action and does nothing on it.
            Accessible.onPressAction: if (askPill.enabled) askPill.clicked()
            VeltoFocusRing { shown: parent.visualFocus; cornerRadius: height / 2; palette: root.palette }
        }
    }

    Popup {
        id: historyPopup
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: historyPopup }
        objectName: "askHistoryPopup"
        parent: historyButton
        y: historyButton.height + 4
        width: 300
        height: 300
        padding: 0
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: surface.showsHistory = false
        Connections {
            target: surface
            function onShowsHistoryChanged() {
                if (surface.showsHistory && !root.collapsed) historyPopup.open()
                else historyPopup.close()
            }
        }
        background: Item {
            VeltoShadow {
                anchors.fill: parent
                cornerRadius: 12
                blurRadius: 16
                offsetY: 6
                color: Qt.rgba(0, 0, 0, 0.12)
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: root.palette.surface
                border.width: 1
                border.color: root.palette.hairline
            }
        }
        // The list is made the first time the popup opens.
        contentItem: VeltoLazyLoader {
            wanted: historyPopup.visible
            sourceComponent: AskHistoryList {
                surface: root.model
                palette: root.palette
            }
            HoverHandler { id: historyHover }
        }
    }
}
