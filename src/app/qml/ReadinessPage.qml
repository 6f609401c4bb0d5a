import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Whether this computer can transcribe, shown until the user has continued once.
Item {
    id: page
    required property QtObject texts
    required property QtObject theme
    signal continued()
    implicitWidth: 480
    implicitHeight: 320

    ColumnLayout {
        anchors.centerIn: parent
        width: 420
        spacing: theme.spacing
        Label {
            text: texts.text("app.readiness.title")
            font.pixelSize: theme.titleSize
            font.bold: true
            color: theme.text
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
        Label {
            text: texts.text("app.readiness.message")
            color: theme.secondaryText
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
