import QtQuick
import Velto.Kit
import Velto.Transcript

// One passage of a live transcript. A voice note shows its text alone; a meeting shows a
// transcript bubble whose header carries the speaker and, for an in-room voice still under its
// automatic name, the name button (`nameButton`, given voiceId and passageId). Right-to-left
// text is aligned trailing. A passage that starts a turn is padded 12 on top (14 in the
// notebook appearance). Every input is a role of the passage rows.
Item {
    id: root
    property bool notebook: false
    property bool voiceNote: false
    property string passageId
    property string text
    property string speakerName
    property string speakerId
    property bool isMe: false
    property bool startsTurn: true
    property bool endsTurn: true
    property string time
    property bool isUnnamedVoice: false
    property bool isRightToLeft: false
    property Component nameButton: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool showsNameButton: !root.voiceNote && root.isUnnamedVoice && root.speakerId !== ""
                                            && root.nameButton !== null
    readonly property real topPadding: root.voiceNote || !root.startsTurn ? 0 : (root.notebook ? 14 : 12)

    implicitWidth: 480
    implicitHeight: root.topPadding + (root.voiceNote ? plain.implicitHeight : bubble.implicitHeight)

    VeltoText {
        id: plain
        objectName: "voiceNoteText"
        visible: root.voiceNote
        width: root.width
        text: root.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        horizontalAlignment: Text.AlignLeft
        font: VeltoType.style("callout")
        color: root.palette.ink
    }

    TranscriptBubble {
        id: bubble
        objectName: "liveBubble"
        visible: !root.voiceNote
        y: root.topPadding
        width: root.width
        notebook: root.notebook
        isMe: root.isMe
        startsTurn: root.startsTurn
        endsTurn: root.endsTurn
        speakerName: root.speakerName
        time: root.time
        text: root.text
        palette: root.palette
        speaker: Row {
            spacing: 7
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.speakerName
                elide: Text.ElideNone
                font: VeltoType.fixed(12, root.notebook ? VeltoType.Medium : VeltoType.Semibold)
                color: root.notebook ? root.palette.inkSecondary : root.palette.ink
            }
            Loader {
                objectName: "nameButtonSlot"
                anchors.verticalCenter: parent.verticalCenter
                active: root.showsNameButton
                sourceComponent: root.nameButton
                onLoaded: {
                    if (item.hasOwnProperty("voiceId")) item.voiceId = Qt.binding(() => root.speakerId)
                    if (item.hasOwnProperty("passageId")) item.passageId = Qt.binding(() => root.passageId)
                }
            }
        }
        content: TextEdit {
            id: passageText
            objectName: "passageText"
            readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 1
            text: root.text
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: root.isRightToLeft ? Text.AlignRight : Text.AlignLeft
            font: root.notebook ? VeltoType.fixed(17, VeltoType.Regular) : VeltoType.style("callout")
            color: root.palette.ink
            selectionColor: root.palette.accentSoft
            selectedTextColor: root.palette.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: root.text
            TextMetrics { id: metrics; font: passageText.font; text: root.text }
        }
    }
}
