import QtQuick
import QtQuick.Layouts
import Velto.Kit

// The prompt's content: the application's icon, the title and the notes (or the fall-back
// text), and Later (Escape) and Install (Return).
Rectangle {
    id: root
    // The prompt (UpdatePromptWindow): version, title, body, later(), install().
    required property QtObject prompt
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 36 + 24
    color: root.palette.surface
    focus: true
    Keys.onEscapePressed: event => { root.prompt.later(); event.accepted = true }
    Keys.onReturnPressed: event => { root.prompt.install(); event.accepted = true }
    Keys.onEnterPressed: event => { root.prompt.install(); event.accepted = true }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 36
        anchors.bottomMargin: 24
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 16
            Image {
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                Layout.alignment: Qt.AlignTop
                source: "qrc:/Velto/Updates/AppIcon.svg"
                sourceSize: Qt.size(112, 112)
                fillMode: Image.Stretch
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 6
                VeltoText {
                    Layout.fillWidth: true
                    text: root.prompt.title
                    font: VeltoType.fixed(18, VeltoType.Semibold)
                    color: root.palette.ink
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                VeltoText {
                    Layout.fillWidth: true
                    text: root.prompt.body
                    font: VeltoType.fixed(13, VeltoType.Regular)
                    color: root.palette.inkSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 8
                    elide: Text.ElideRight
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            VeltoSecondaryButton {
                objectName: "later"
                text: VeltoStrings.text("mac.update.prompt.later")
                color: root.palette.ink
                minWidth: 44
                onClicked: root.prompt.later()
            }
            VeltoProminentButton {
                objectName: "install"
                text: VeltoStrings.text("mac.update.prompt.install")
                minWidth: 44
                onClicked: root.prompt.install()
            }
        }
    }
}
