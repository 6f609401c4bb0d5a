import QtQuick
import Velto.Kit
import Velto.Ask

// The Ask section of the live panel, for the meeting being recorded: its conversation once there
// is one (280 high), three quick actions in the first arrangement that fits (one row; two and one;
// a column), and the composer card: the editor (an inset field while a conversation shows), then,
// once the meeting's session exists, the tools with the screen toggle and the status line.
//
// The panel gives the recorder, its layout, the assist settings and the Ask dock store, and
// `focusOnAppear`. `wantsKeyboard` tells the panel's window to take the keyboard (the editor was
// clicked or asked to take focus).
Column {
    id: root
    objectName: "askVeltoSection"
    property var recorder: null
    property var layout: null
    property var assist: null
    property var store: null
    property bool focusOnAppear: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property alias model: section
    readonly property alias editor: editor
    // 0 one row, 1 two buttons and one, 2 a column.
    readonly property int arrangement: actions.arrangement
    signal wantsKeyboard()
    spacing: 10
    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoStrings.text("mac.panel.capsule.ask")

    AskLiveSectionModel {
        id: section
        recorder: root.recorder
        layout: root.layout
        assist: root.assist
        store: root.store
        focusOnAppear: root.focusOnAppear
        onFocusRequestChanged: root.wantsKeyboard()
    }

    Loader {
        id: conversation
        objectName: "askSectionConversation"
        active: section.hasConversation
        visible: active
        width: root.width
        height: active ? 280 : 0
        sourceComponent: Component {
            AskConversationView {
                id: view
                session: section.session
                showsEvidence: section.showsEvidence
                palette: root.palette
                onShowsEvidenceChanged: section.showsEvidence = showsEvidence
                onRetryRequested: (question) => section.retryQuestion(question)
                onOpenRequested: (citation) => section.openCitationObject(citation)
                Connections {
                    target: section
                    function onShowsEvidenceChanged() { view.showsEvidence = section.showsEvidence }
                }
            }
        }
    }

    // The quick actions, padded 8 left and right and 6 at the top.
    Item {
        id: actions
        objectName: "askQuickActions"
        readonly property real spacing: 4
        readonly property real room: root.width - 16
        readonly property bool ready: buttons.count === 3
        function widthOf(index) { return actions.ready ? buttons.itemAt(index).implicitWidth : 0 }
        readonly property real rowWidth: widthOf(0) + widthOf(1) + widthOf(2) + 2 * spacing
        readonly property real pairWidth: Math.max(widthOf(0) + widthOf(1) + spacing, widthOf(2))
        readonly property int arrangement: actions.rowWidth <= actions.room ? 0 : actions.pairWidth <= actions.room ? 1 : 2
        readonly property real buttonHeight: actions.ready ? buttons.itemAt(0).implicitHeight : 0
        width: root.width
        height: 6 + (arrangement === 0 ? 1 : arrangement === 1 ? 2 : 3) * buttonHeight
                + (arrangement === 0 ? 0 : arrangement === 1 ? 1 : 2) * spacing

        function place(index) {
            const first = buttons.itemAt(0)
            if (actions.arrangement === 0) {
                let x = 0
                for (let i = 0; i < index; ++i) x += buttons.itemAt(i).implicitWidth + actions.spacing
                return Qt.point(x, 0)
            }
            if (actions.arrangement === 1)
                return index < 2 ? Qt.point(index === 0 ? 0 : first.implicitWidth + actions.spacing, 0)
                                 : Qt.point(0, actions.buttonHeight + actions.spacing)
            return Qt.point(0, index * (actions.buttonHeight + actions.spacing))
        }

        Repeater {
            id: buttons
            model: section.quickActions
            delegate: VeltoButton {
                required property var modelData
                required property int index
                objectName: "askQuickAction." + modelData.key
                readonly property point at: actions.ready ? actions.place(index) : Qt.point(0, 0)
                x: 8 + at.x
                y: 6 + at.y
                width: implicitWidth
                text: modelData.text
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Inline
                color: root.palette.ink
                minWidth: 44
                isEnabled: section.canAsk
                palette: root.palette
                onClicked: section.runQuickAction(modelData.text, modelData.intent)
            }
        }
    }

    // The composer card.
    Rectangle {
        id: card
        objectName: "askComposerCard"
        width: root.width
        height: cardColumn.implicitHeight + 16
        radius: 14
        color: root.palette.surface

        Column {
            id: cardColumn
            x: 8
            y: 8
            width: card.width - 16
            spacing: 6

            Item {
                id: field
                objectName: "askComposerField"
                readonly property real inset: section.hasConversation ? 6 : 0
                readonly property real inner: Math.max(38, editor.implicitHeight)
                width: cardColumn.width
                height: inner + 2 * inset

                Rectangle {
                    objectName: "askComposerInset"
                    visible: section.hasConversation
                    x: 6
                    width: parent.width - 12
                    height: parent.height
                    radius: 10
                    color: root.palette.background
                    border.width: 1
                    border.color: root.palette.hairline
                }
                AskComposerEditor {
                    id: editor
                    x: 14
                    y: field.inset + (field.inner - height) / 2
                    width: field.width - 28
                    height: implicitHeight
                    text: section.draft
                    focusRequest: section.focusRequest
                    placeholder: VeltoStrings.text("mac.panel.ask.placeholder")
                    interactive: section.hasSession
                    fontSize: 14
                    maximumHeight: 64
                    palette: root.palette
                    placeholderColor: root.palette.inkTertiary
                    onTextEdited: (text) => section.draft = text
                    onSubmit: section.sendOrStop()
                    onActivate: root.wantsKeyboard()
                }
            }

            Item {
                objectName: "askComposerDivider"
                visible: section.hasSession
                width: cardColumn.width
                height: visible ? 9 : 0
                Rectangle { y: 4; width: parent.width; height: 1; color: root.palette.hairlineSoft }
            }
            AskComposerTools {
                id: tools
                visible: section.hasSession
                width: cardColumn.width
                session: section.session
                screenContext: true
                includesScreen: section.includesScreen
                preparing: section.preparing
                showsDictation: false
                palette: root.palette
                onIncludesScreenToggled: (on) => section.includesScreen = on
                onSend: section.sendOrStop()
            }
            VeltoText {
                objectName: "askSectionStatus"
                visible: section.hasSession && section.statusLine.text !== ""
                width: cardColumn.width
                text: section.statusLine.text
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font: VeltoType.style("caption")
                color: section.statusLine.warning ? root.palette.warningInk : root.palette.inkSecondary
            }
        }
    }
}
