import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Transcript
import Velto.Workspace

// The transcript tab of a workspace meeting: its passages as transcript lines, 6 apart, each inset
// 8 on both sides and 16 above a turn's start, built only as they scroll into view; or the text
// that nothing was transcribed. A page opened at a cited line shows that line's passage, marked.
Item {
    id: root
    property WorkspaceMeetingPageModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property int landed: root.model ? root.model.landedPassage : -1
    onLandedChanged: Qt.callLater(root.showLanded)
    function showLanded() {
        if (root.landed >= 0 && root.landed < list.count) list.positionViewAtIndex(root.landed, ListView.Center)
    }

    objectName: "workspaceTranscriptTab"

    VeltoText {
        objectName: "nothingTranscribed"
        x: 28
        y: 22
        width: root.width - 56
        visible: root.model !== null && root.model.nothingTranscribed
        text: VeltoStrings.text("mac.workspace.detail.nothing_transcribed")
        color: root.palette.inkSecondary
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "passageList"
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        topMargin: 22
        bottomMargin: 112
        visible: root.model !== null && !root.model.nothingTranscribed
        clip: true
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        model: root.model ? root.model.passages : []
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onCountChanged: Qt.callLater(root.showLanded)
        Component.onCompleted: Qt.callLater(root.showLanded)
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: "passage_" + index
            width: ListView.view.width
            implicitHeight: line.implicitHeight + row.modelData.topInset
            height: implicitHeight
            TranscriptLine {
                id: line
                x: 8
                y: row.modelData.topInset
                width: row.width - 16
                speakerName: row.modelData.speaker
                time: row.modelData.time
                text: row.modelData.text
                isMe: row.modelData.isMe
                startsTurn: row.modelData.startsTurn
                endsTurn: row.modelData.endsTurn
                palette: root.palette
            }
            Rectangle {
                objectName: "landedMark"
                visible: row.index === root.landed
                anchors.fill: line
                anchors.margins: -4
                radius: 14
                color: "transparent"
                border.width: 1.5
                border.color: root.palette.accentInk
                Accessible.ignored: true
            }
        }
    }
}
