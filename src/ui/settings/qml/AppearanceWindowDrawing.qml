import QtQuick
import Velto.Kit

// A small window in one palette: a title bar with three dots, a sidebar with its selected entry,
// and a content area with a card of three setting lines, the middle one switched on.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current

    color: root.palette.surfaceSunken
    radius: 8
    Accessible.ignored: true

    Rectangle {
        objectName: "appearanceWindowOutline"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(root.palette.hairlineStrong.r, root.palette.hairlineStrong.g,
                              root.palette.hairlineStrong.b, root.palette.hairlineStrong.a * 0.65)
    }

    Column {
        x: 8
        y: 8
        width: root.width - 16
        height: root.height - 16
        spacing: 7

        Row {
            spacing: 3
            Repeater {
                model: 3
                Rectangle {
                    width: 3
                    height: 3
                    radius: 1.5
                    color: root.palette.inkSecondary
                    opacity: 0.35
                }
            }
        }

        Row {
            id: body
            width: parent.width
            height: parent.height - 3 - 7
            spacing: 6

            Column {
                width: 34
                spacing: 5
                Rectangle {
                    width: 18; height: 3; radius: 2
                    color: root.palette.ink
                    opacity: 0.6
                }
                Rectangle {
                    width: parent.width; height: 9; radius: 2
                    color: root.palette.accentSoft
                    Rectangle {
                        x: 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 2; radius: 1
                        color: root.palette.selection
                    }
                }
                Repeater {
                    model: 3
                    Rectangle {
                        width: 20; height: 2; radius: 1
                        color: root.palette.inkSecondary
                        opacity: 0.25
                    }
                }
            }

            Rectangle {
                width: body.width - 34 - body.spacing
                height: body.height
                radius: 5
                color: root.palette.background
                Column {
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 6
                    Rectangle {
                        width: 28; height: 4; radius: 2
                        color: root.palette.ink
                        opacity: 0.65
                    }
                    Rectangle {
                        width: parent.width
                        height: lines.height + 12
                        radius: 4
                        color: root.palette.previewSurface
                        border.width: 0.5
                        border.color: root.palette.hairline
                        Column {
                            id: lines
                            x: 6
                            y: 6
                            width: parent.width - 12
                            spacing: 6
                            Repeater {
                                model: 3
                                Item {
                                    required property int index
                                    width: lines.width
                                    height: 5
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 22; height: 2; radius: 1
                                        color: root.palette.inkSecondary
                                        opacity: 0.35
                                    }
                                    Rectangle {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 10; height: 5; radius: 2.5
                                        color: parent.index === 1 ? root.palette.accent : root.palette.inkSecondary
                                        opacity: parent.index === 1 ? 1 : 0.3
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
