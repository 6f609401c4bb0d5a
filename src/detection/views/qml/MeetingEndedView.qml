import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Prompts

// The prompt after the recorded call let go of the microphone: keep recording or stop, with the
// countdown after which the panel stops by itself. Always in the light appearance, its logo and
// texts in `ink`. No close button, menu or shortcut.
Item {
    id: root
    objectName: "meetingEndedView"
    required property PromptActions actions
    property color ink: Qt.rgba(0.10, 0.11, 0.15, 1)
    readonly property VeltoPalette palette: VeltoTheme.light
    readonly property alias countdown: bar

    implicitWidth: 20 + card.width + 20
    implicitHeight: 20 + card.height + 20

    function closeMenus() {}

    PromptCard {
        id: card
        x: 20
        y: 20
        width: 520
        height: column.implicitHeight

        Column {
            id: column
            width: card.width
            Item {
                width: parent.width
                height: row.implicitHeight + 24
                RowLayout {
                    id: row
                    x: 20
                    y: 12
                    width: parent.width - 40
                    spacing: 12
                    VeltoLogo {
                        size: 28
                        color: root.ink
                        palette: root.palette
                        Accessible.ignored: true
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        VeltoText {
                            objectName: "endedTitle"
                            width: parent.width
                            text: VeltoStrings.text("mac.detection.ended.title")
                            color: root.ink
                            font: VeltoType.fixed(15, VeltoType.Semibold)
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            palette: root.palette
                        }
                        VeltoText {
                            objectName: "endedMessage"
                            width: parent.width
                            text: VeltoStrings.text("mac.detection.ended.message")
                            color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, 0.65)
                            font: VeltoType.fixed(12, VeltoType.Regular)
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            palette: root.palette
                        }
                    }
                    VeltoSecondaryButton {
                        objectName: "keepButton"
                        text: VeltoStrings.text("mac.detection.ended.keep")
                        color: root.palette.ink
                        minWidth: 44
                        size: VeltoButtons.Regular
                        palette: root.palette
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: implicitHeight
                        onClicked: root.actions.keep()
                        PromptHandCursor {}
                    }
                    VeltoProminentButton {
                        objectName: "stopButton"
                        text: VeltoStrings.text("mac.detection.ended.stop")
                        minWidth: 44
                        size: VeltoButtons.Regular
                        palette: root.palette
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: implicitHeight
                        onClicked: root.actions.stop()
                        PromptHandCursor {}
                    }
                }
            }
            Item {
                width: parent.width
                height: 2 + 9
                PromptCountdownBar {
                    id: bar
                    objectName: "endedCountdown"
                    x: 20
                    width: parent.width - 40
                    shownAt: root.actions.shownAt
                    deadline: root.actions.deadline
                    palette: root.palette
                    Accessible.name: VeltoStrings.text("mac.detection.ended.countdown_a11y")
                }
            }
        }
    }
}
