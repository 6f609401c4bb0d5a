import QtQuick
import Velto.Kit

// A question as the user sent it, in a bubble pushed to the trailing edge: never closer than 40
// to the leading edge, its corners 15 but the bottom right one 4.
Item {
    id: root
    objectName: "askQuestionBubble"
    property string question
    property VeltoPalette palette: VeltoTheme.current
    implicitHeight: questionText.height + 20

    VeltoRoundedBox {
        id: bubble
        anchors.right: parent.right
        width: questionText.width + 28
        height: root.height
        topLeft: 15
        topRight: 15
        bottomRight: 4
        bottomLeft: 15
        fill: root.palette.surfaceSunken
    }
    TextEdit {
        id: questionText
        objectName: "askQuestionText"
        x: bubble.x + 14
        y: 10
        width: Math.min(questionMeasure.implicitWidth + 1, Math.max(0, root.width - 40 - 28))
        height: Math.ceil(questionText.contentHeight)
        text: root.question
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: VeltoType.fixed(14, VeltoType.Regular)
        color: root.palette.ink
        selectionColor: root.palette.accentInk
        selectedTextColor: root.palette.background
        Accessible.role: Accessible.StaticText
        Accessible.name: root.question
    }
    Text {
        id: questionMeasure
        visible: false
        text: root.question
        textFormat: Text.PlainText
        font: questionText.font
    }
}
