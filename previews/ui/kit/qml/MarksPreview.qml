import QtQuick
import Velto.Kit

// The animated marks at a glance: the five icon states, the listening dot and line, the activity
// mark, the processing card and both glows, inactive and active.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    color: root.palette.background
    implicitWidth: 960
    implicitHeight: 900

    component Caption: VeltoText {
        palette: root.palette
        color: root.palette.inkSecondary
        font: VeltoType.fixed(11, VeltoType.Medium)
    }
    component Heading: VeltoText {
        palette: root.palette
        font: VeltoTheme.headline
    }

    Column {
        x: 32
        y: 28
        width: root.width - 64
        spacing: 22

        Heading { text: "Assistant icon" }
        Row {
            spacing: 28
            Repeater {
                model: [
                    { name: "Idle", state: VeltoAssistantIcon.Idle, level: 0 },
                    { name: "Listening", state: VeltoAssistantIcon.Listening, level: 0.8 },
                    { name: "Thinking", state: VeltoAssistantIcon.Thinking, level: 0 },
                    { name: "Writing", state: VeltoAssistantIcon.Writing, level: 0 },
                    { name: "Not listening", state: VeltoAssistantIcon.NotListening, level: 0 }
                ]
                delegate: Column {
                    required property var modelData
                    spacing: 8
                    Rectangle {
                        width: 96
                        height: 96
                        radius: 12
                        color: root.palette.surface
                        border.color: root.palette.hairline
                        VeltoAssistantIcon {
                            anchors.centerIn: parent
                            width: 72
                            height: 72
                            state: parent.parent.modelData.state
                            level: parent.parent.modelData.level
                            reduceMotion: true
                            palette: root.palette
                        }
                    }
                    Caption { text: parent.modelData.name }
                }
            }
            Column {
                spacing: 8
                Rectangle {
                    width: 96
                    height: 96
                    radius: 12
                    color: root.palette.surface
                    border.color: root.palette.hairline
                    VeltoAssistantIcon {
                        anchors.centerIn: parent
                        width: 23
                        height: 18
                        state: VeltoAssistantIcon.Listening
                        level: 0.8
                        reduceMotion: true
                        palette: root.palette
                    }
                }
                Caption { text: "23 × 18" }
            }
        }

        Heading { text: "Listening and activity" }
        Row {
            spacing: 36
            Column {
                spacing: 8
                Row {
                    spacing: 8
                    VeltoListeningDot { active: true; color: root.palette.accent; anchors.verticalCenter: parent.verticalCenter }
                    Caption { text: "Listening"; anchors.verticalCenter: parent.verticalCenter }
                }
                Row {
                    spacing: 8
                    VeltoListeningDot { active: false; color: root.palette.inkSecondary; anchors.verticalCenter: parent.verticalCenter }
                    Caption { text: "Paused"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            Column {
                spacing: 6
                AnimatedListeningLine { width: 120; height: 24; active: true; level: 0; palette: root.palette }
                Caption { text: "Line, silent" }
            }
            Column {
                spacing: 6
                AnimatedListeningLine { width: 120; height: 24; active: true; level: 0.6; palette: root.palette }
                Caption { text: "Line, speaking" }
            }
            Column {
                spacing: 6
                AnimatedListeningLine { width: 120; height: 24; active: true; level: 0.6; reduceMotion: true; palette: root.palette }
                Caption { text: "Line, reduce motion" }
            }
            Column {
                spacing: 6
                Row {
                    spacing: 12
                    VeltoActivityMark { width: 28; height: 28; processing: false; reduceMotion: true; palette: root.palette }
                    VeltoActivityMark { width: 28; height: 28; processing: true; reduceMotion: true; palette: root.palette }
                }
                Caption { text: "Activity: idle, processing" }
            }
        }
        VeltoProcessingStatus {
            width: 420
            label: "Preparing the transcript and notes of this meeting…"
            iconState: VeltoAssistantIcon.Thinking
            palette: root.palette
        }

        Heading { text: "Aurora" }
        Row {
            spacing: 40
            Repeater {
                model: [
                    { name: "Capture", composer: false, active: false, radius: 11, w: 180, h: 44 },
                    { name: "Capture, active", composer: false, active: true, radius: 11, w: 180, h: 44 },
                    { name: "Composer", composer: true, active: false, radius: 20, w: 220, h: 64 },
                    { name: "Composer, active", composer: true, active: true, radius: 20, w: 220, h: 64 }
                ]
                delegate: Column {
                    required property var modelData
                    spacing: 18
                    Item { width: 1; height: 4 }
                    Rectangle {
                        width: parent.modelData.w
                        height: parent.modelData.h
                        radius: parent.modelData.radius
                        color: root.palette.surface
                        border.color: root.palette.hairline
                        VeltoAurora {
                            anchors.fill: parent
                            z: -1
                            active: parent.parent.modelData.active
                            cornerRadius: parent.parent.modelData.radius
                            placement: parent.parent.modelData.composer ? VeltoAurora.Composer : VeltoAurora.Capture
                            palette: root.palette
                        }
                        VeltoText {
                            anchors.centerIn: parent
                            text: parent.parent.modelData.composer ? "Ask anything" : "Start meeting"
                            palette: root.palette
                            color: root.palette.inkSecondary
                        }
                    }
                    Caption { text: parent.modelData.name }
                }
            }
        }
    }
}
