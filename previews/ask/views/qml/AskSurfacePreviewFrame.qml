import QtQuick
import Velto.Kit
import Velto.Ask
import Velto.Ask.Previews

// The chat surface over a window's content, in one presentation, with or without a conversation,
// and with its history popover open on request.
Rectangle {
    id: root
    property string presentation: "collapsed"
    property bool conversation: false
    property bool opensHistory: false
    readonly property bool ready: !root.opensHistory || view.historyPopup.opened
    color: VeltoTheme.current.background

    AskChatSurfaceSample {
        id: sample
        presentation: root.presentation
        conversation: root.conversation
    }

    // What the surface lies over: a page of meetings.
    Column {
        x: 40
        y: 36
        width: root.width - 80
        spacing: 14
        visible: root.presentation !== "page"
        VeltoText {
            text: "Meetings"
            font: VeltoType.style("title2", VeltoType.Semibold)
        }
        Repeater {
            model: ["Customer call: Contoso", "Weekly standup", "Roadmap review", "Design critique", "Hiring sync"]
            delegate: Rectangle {
                required property string modelData
                width: parent.width
                height: 64
                radius: 12
                color: VeltoTheme.current.surface
                border.color: VeltoTheme.current.hairline
                VeltoText {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData
                }
            }
        }
    }

    AskVeltoView {
        id: view
        anchors.fill: parent
        store: sample.store
        Component.onCompleted: sample.fill(view.model)
    }
    Timer {
        interval: 50
        running: root.opensHistory
        onTriggered: view.model.showsHistory = true
    }
}
