import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Prompts

// The offer to take notes of a detected call: the logo and the question, the transcribe button and
// a menu (not now, don't ask for this service), a close button that shows while the pointer is
// over the prompt, and the countdown bar. Always in the light appearance with the prompt's own ink.
// It only shows and reports: every answer goes to `actions`, and Escape (once the window has
// focus) dismisses as the close button does.
Item {
    id: root
    objectName: "meetingPromptView"
    required property PromptActions actions
    readonly property VeltoPalette palette: VeltoTheme.light
    readonly property color ink: Qt.rgba(0.10, 0.11, 0.15, 1)
    property bool isHovered: false
    readonly property alias countdown: bar

    implicitWidth: 22 + card.width + 20
    implicitHeight: 22 + card.height + 20

    // Before the view goes: no menu of it may stay open.
    function closeMenus() { more.close() }

    PromptHoverTracker {
        objectName: "promptHoverTracker"
        anchors.fill: parent
        onChange: entered => root.isHovered = entered
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.actions.dismiss()
    }

    PromptCard {
        id: card
        x: 22
        y: 22
        width: 420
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
                    VeltoText {
                        objectName: "promptTitle"
                        Layout.fillWidth: true
                        text: VeltoStrings.text("mac.detection.prompt.title")
                        color: root.ink
                        font: VeltoType.fixed(15, VeltoType.Semibold)
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        palette: root.palette
                    }
                    Item { Layout.preferredWidth: 4 }
                    VeltoProminentButton {
                        id: transcribe
                        objectName: "transcribeButton"
                        text: VeltoStrings.text("mac.detection.prompt.transcribe")
                        Accessible.name: VeltoStrings.text("mac.detection.prompt.transcribe_a11y")
                        minWidth: 44
                        size: VeltoButtons.Regular
                        palette: root.palette
                        Layout.preferredWidth: implicitWidth
                        Layout.preferredHeight: implicitHeight
                        onClicked: root.actions.transcribe()
                        PromptHandCursor {}
                    }
                    Item {
                        Layout.preferredWidth: 28
                        Layout.preferredHeight: 44
                        VeltoDropdownMenu {
                            id: more
                            objectName: "moreOptions"
                            anchors.centerIn: parent
                            systemImage: "ellipsis"
                            iconSize: 16
                            accessibleName: VeltoStrings.text("mac.detection.prompt.more_options")
                            kind: VeltoButtons.Quiet
                            size: VeltoButtons.Compact
                            color: root.palette.ink
                            minWidth: 44
                            palette: root.palette
                            VeltoDropdownItem {
                                objectName: "notNowEntry"
                                text: VeltoStrings.text("mac.detection.prompt.not_now")
                                systemImage: "clock"
                                onTriggered: root.actions.dismiss()
                            }
                            VeltoDropdownItem {
                                objectName: "ignoreEntry"
                                text: root.actions.ignoreTitle
                                systemImage: "bell.slash"
                                onTriggered: root.actions.ignore()
                            }
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: 2 + 9
                PromptCountdownBar {
                    id: bar
                    objectName: "offerCountdown"
                    x: 20
                    width: parent.width - 40
                    shownAt: root.actions.shownAt
                    deadline: root.actions.deadline
                    palette: root.palette
                    Accessible.name: VeltoStrings.text("mac.detection.prompt.countdown_a11y")
                }
            }
        }
    }

    VeltoIconButton {
        id: close
        objectName: "closeButton"
        x: 0
        y: 0
        systemName: "xmark"
        glyphSize: 14
        kind: VeltoButtons.Secondary
        circular: true
        visualSize: 36
        palette: root.palette
        accessibleName: VeltoStrings.text("mac.detection.prompt.dismiss_a11y")
        opacity: root.isHovered ? 1 : 0
        Behavior on opacity {
            NumberAnimation { objectName: "closeFade"; duration: 180; easing.type: Easing.OutQuad }
        }
        onClicked: root.actions.dismiss()
        PromptHandCursor {}
        VeltoIconTooltip {
            title: VeltoStrings.text("mac.detection.prompt.not_now")
            active: true
            below: false
        }
    }
}
