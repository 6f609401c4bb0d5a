import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Shell.Previews

// The sidebar in each capture state (idle, preparing, recording, paused, finishing, voice
// note), each expanded and collapsed.
Rectangle {
    id: root
    width: 1000
    height: 1260
    color: VeltoTheme.current.surfaceSunken

    component Stage: Column {
        id: stage
        property string caption
        property string state: "idle"
        property string kind: "meeting"
        property bool paused: false
        property bool preparing: false
        spacing: 6
        VeltoText {
            text: stage.caption
            color: VeltoTheme.current.inkSecondary
            font: VeltoType.fixed(11, VeltoType.Medium)
        }
        Row {
            spacing: 10
            Repeater {
                model: [false, true]
                delegate: Rectangle {
                    id: frame
                    required property bool modelData
                    property SidebarFixture fixture: SidebarFixture {
                        Component.onCompleted: {
                            setCollapsed(frame.modelData)
                            setRecorder(stage.state, stage.kind, stage.paused, stage.preparing)
                            grant(["meetings.view", "notes.view"])
                        }
                    }
                    width: modelData ? 60 : 250
                    height: 560
                    color: VeltoTheme.current.surfaceSunken
                    border.color: VeltoTheme.current.hairlineSoft
                    SidebarView {
                        anchors.fill: parent
                        model: frame.fixture.sidebar
                    }
                }
            }
        }
    }

    Grid {
        x: 20
        y: 16
        columns: 3
        columnSpacing: 20
        rowSpacing: 20
        Stage { caption: "Idle" }
        Stage { caption: "Preparing"; state: "preparing"; preparing: true }
        Stage { caption: "Recording"; state: "recording" }
        Stage { caption: "Paused"; state: "recording"; paused: true }
        Stage { caption: "Finishing"; state: "finishing" }
        Stage { caption: "Voice note"; state: "recording"; kind: "voiceNote" }
    }
}
