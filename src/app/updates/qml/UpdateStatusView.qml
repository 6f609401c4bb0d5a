import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto.Kit

// The content of the standard driver's window for each step of the cycle.
Rectangle {
    id: root
    required property QtObject driver
    readonly property string phase: root.driver.phase
    readonly property VeltoPalette palette: VeltoTheme.current
    readonly property bool showsProgress: phase === "checking" || phase === "downloading"
                                          || phase === "extracting" || phase === "installing"
    readonly property string acceptText: {
        switch (root.phase) {
        case "found": return VeltoStrings.text("mac.update.prompt.install")
        case "ready": return VeltoStrings.text("mac.update.standard.install_relaunch")
        case "permission": return VeltoStrings.text("mac.update.standard.allow")
        case "message": return VeltoStrings.text("mac.update.standard.ok")
        default: return ""
        }
    }
    readonly property string declineText: {
        switch (root.phase) {
        case "found":
        case "ready": return VeltoStrings.text("mac.update.prompt.later")
        case "permission": return VeltoStrings.text("mac.update.standard.deny")
        case "checking":
        case "downloading": return VeltoStrings.text("mac.update.standard.cancel")
        default: return ""
        }
    }

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 48
    color: root.palette.surface
    focus: true
    Keys.onEscapePressed: event => { if (root.declineText !== "") root.driver.decline(); event.accepted = true }
    Keys.onReturnPressed: event => { if (root.acceptText !== "") root.driver.accept(); event.accepted = true }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            Image {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.alignment: Qt.AlignTop
                source: "qrc:/Velto/Updates/AppIcon.svg"
                sourceSize: Qt.size(96, 96)
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                VeltoText {
                    Layout.fillWidth: true
                    text: root.driver.title
                    font: VeltoType.fixed(15, VeltoType.Semibold)
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                VeltoText {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.driver.message
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 8
                }
                ProgressBar {
                    id: bar
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    visible: root.showsProgress
                    indeterminate: root.driver.progress < 0
                    value: Math.max(0, root.driver.progress)
                    Accessible.name: root.driver.title
                    background: Rectangle {
                        implicitHeight: 6
                        radius: 3
                        color: root.palette.surfaceSunken
                    }
                    contentItem: Item {
                        implicitHeight: 6
                        Rectangle {
                            id: fill
                            height: parent.height
                            radius: 3
                            color: root.palette.progressAccent
                            width: bar.indeterminate ? parent.width * 0.3 : parent.width * bar.visualPosition
                            x: 0
                            SequentialAnimation on x {
                                running: bar.indeterminate && bar.visible && !AccessibilitySettings.reduceMotion
                                loops: Animation.Infinite
                                NumberAnimation { from: 0; to: bar.width * 0.7; duration: 900; easing.type: Easing.InOutQuad }
                                NumberAnimation { from: bar.width * 0.7; to: 0; duration: 900; easing.type: Easing.InOutQuad }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            VeltoQuietButton {
                objectName: "skip"
                visible: root.phase === "found" && root.driver.canSkip
                text: VeltoStrings.text("mac.update.standard.skip")
                onClicked: root.driver.skip()
            }
            VeltoSecondaryButton {
                objectName: "decline"
                visible: root.declineText !== ""
                text: root.declineText
                color: root.palette.ink
                minWidth: 44
                onClicked: root.driver.decline()
            }
            VeltoProminentButton {
                objectName: "accept"
                visible: root.acceptText !== ""
                text: root.acceptText
                minWidth: 44
                onClicked: root.driver.accept()
            }
        }
    }
}
