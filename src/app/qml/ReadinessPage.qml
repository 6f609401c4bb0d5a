import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// Whether this computer can transcribe, shown until the user has continued once.
Item {
    id: page
    required property QtObject texts
    property VeltoPalette colors: VeltoTheme.current
    signal continued()
    implicitWidth: 480
    implicitHeight: 320

    ColumnLayout {
        anchors.centerIn: parent
        width: 420
        spacing: 12
        Label {
            text: texts.text("app.readiness.title")
            font: VeltoType.style("title2", VeltoType.Bold)
            color: colors.ink
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            text: texts.text("app.readiness.message")
            color: colors.inkSecondary
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "readinessContinue"
            Layout.alignment: Qt.AlignRight
            highlighted: true
            text: texts.text("app.continue")
            Accessible.name: text
            onClicked: page.continued()
        }
    }
}
