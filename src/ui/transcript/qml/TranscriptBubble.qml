import QtQuick
import Velto.Kit
import Velto.Transcript

// One passage as a chat bubble: the user's on the right, everyone else's on the left, whatever
// the interface language. A header (avatar and the caller's speaker label) opens a turn, the time
// closes it (never in the notebook appearance). The caller gives the speaker label, the content
// (the passage text by default) and the actions as components; a content that wraps gives its
// unwrapped width as `naturalWidth`.
Item {
    id: root
    property bool notebook: false
    property bool isMe: false
    property bool startsTurn: true
    property bool endsTurn: true
    property string speakerName
    property string time
    property string text
    property Component speaker: defaultSpeaker
    property Component content: defaultContent
    property Component actions: null
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    property VeltoPalette palette: VeltoTheme.current

    readonly property var radii: TranscriptLayout.radii(root.notebook, root.isMe, root.startsTurn, root.endsTurn)
    readonly property real horizontalInset: TranscriptLayout.horizontalInset(root.notebook)
    readonly property real verticalInset: TranscriptLayout.verticalInset(root.notebook)
    readonly property real widthLimit: TranscriptLayout.widthLimit(root.width, actionsLoader.item ? actionsLoader.item.implicitWidth : 0)
    readonly property var placement: TranscriptLayout.place(root.isMe, root.width,
        actionsLoader.item ? actionsLoader.item.implicitWidth : 0, actionsLoader.item ? actionsLoader.item.implicitHeight : 0,
        bubble.width, bubble.height)

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    implicitWidth: 760
    implicitHeight: column.height

    Component {
        id: defaultSpeaker
        VeltoText {
            text: root.speakerName
            color: root.palette.inkSecondary
            font: VeltoType.style("caption", VeltoType.Medium)
        }
    }
    Component {
        id: defaultContent
        VeltoText {
            id: passageText
            readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1
            text: root.text
            color: root.palette.ink
            font: VeltoType.style("body")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            TextMetrics { id: metrics; font: passageText.font; text: passageText.text }
        }
    }

    Column {
        id: column
        width: root.width
        spacing: 7

        Row {
            id: header
            objectName: "bubbleHeader"
            visible: root.startsTurn
            spacing: 7
            x: root.isMe ? root.width - width : 0
            Rectangle {
                objectName: "bubbleAvatar"
                anchors.verticalCenter: parent.verticalCenter
                width: TranscriptLayout.avatarSize(root.notebook)
                height: width
                radius: width / 2
                color: root.isMe ? root.palette.accentSoft : root.palette.bubbleStroke
                Accessible.ignored: true
                VeltoText {
                    anchors.centerIn: parent
                    text: TranscriptLayout.initial(root.speakerName)
                    color: root.isMe ? root.palette.selection : root.palette.inkSecondary
                    font: VeltoType.fixed(10, VeltoType.Semibold)
                    Accessible.ignored: true
                }
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.speaker
            }
        }

        Item {
            id: bubbleRow
            objectName: "bubbleRow"
            width: root.width
            height: root.placement.height

            Item {
                id: bubble
                objectName: "bubble"
                x: root.placement.bubbleX
                y: root.placement.bubbleY
                readonly property real contentLimit: Math.max(1, root.widthLimit - 2 * root.horizontalInset)
                width: (contentLoader.item ? contentLoader.item.width : 0) + 2 * root.horizontalInset
                height: (contentLoader.item ? contentLoader.item.height : 0) + 2 * root.verticalInset

                BubbleShape {
                    objectName: "bubbleShape"
                    anchors.fill: parent
                    topLeft: root.radii.topLeft
                    topRight: root.radii.topRight
                    bottomRight: root.radii.bottomRight
                    bottomLeft: root.radii.bottomLeft
                    fill: root.isMe ? root.palette.accentSoft
                                    : (root.notebook ? root.palette.bubbleFill : root.palette.bubbleStroke)
                    outline: root.palette.hairlineStrong
                    outlined: root.increasedContrast
                }
                Loader {
                    id: contentLoader
                    x: root.horizontalInset
                    y: root.verticalInset
                    sourceComponent: root.content
                    // The content takes its natural width up to the bubble's limit, and wraps there.
                    // Wrapping content says its unwrapped width as naturalWidth (a Text's implicit width
                    // follows its wrapping).
                    onLoaded: item.width = Qt.binding(() => Math.min(item.naturalWidth !== undefined ? item.naturalWidth : item.implicitWidth,
                                                                     bubble.contentLimit))
                }
            }
            Loader {
                id: actionsLoader
                objectName: "bubbleActions"
                x: root.placement.actionsX
                y: root.placement.actionsY
                sourceComponent: root.actions
            }
        }

        VeltoText {
            id: timeLabel
            objectName: "bubbleTime"
            visible: root.endsTurn && !root.notebook
            x: root.isMe ? root.width - width : 0
            text: root.time
            color: root.palette.inkSecondary
            font: VeltoType.style("caption")
        }
    }
}
