import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The microphone's forms in a composer's tool row: idle, idle in a recorded call, listening (with
// its caption and halo), disabled while asking, and the typing-only mark.
Rectangle {
    id: root
    color: VeltoTheme.current.background

    AskSample { id: idle }
    AskSample { id: inCall; microphoneKind: 2 }
    AskSample { id: listening }
    AskSample { id: asking }
    AskSample { id: typingOnly; microphoneKind: 0; microphoneReason: 1 }

    Column {
        x: 24
        y: 20
        spacing: 10
        Repeater {
            model: [
                { title: "Idle", sample: idle },
                { title: "In a recorded call", sample: inCall },
                { title: "Listening", sample: listening },
                { title: "Asking", sample: asking },
                { title: "Typing only", sample: typingOnly }
            ]
            delegate: Row {
                required property var modelData
                spacing: 16
                height: 44
                VeltoText {
                    width: 150
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.title
                    font: VeltoType.style("callout")
                    color: VeltoTheme.current.inkSecondary
                }
                Rectangle {
                    width: 220
                    height: 44
                    radius: 10
                    color: VeltoTheme.current.fieldSurface
                    AskDictationButton {
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        session: modelData.sample.session
                        dictation: modelData.sample.dictation
                    }
                }
            }
        }
    }
    Component.onCompleted: {
        listening.listen(listening.session, "")
        asking.ask()
    }
}
