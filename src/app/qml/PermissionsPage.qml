import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The permission review: the three permissions a recording needs, and Continue.
Item {
    id: page
    required property QtObject center
    required property QtObject texts
    required property QtObject theme
    signal continued()
    implicitWidth: 480
    implicitHeight: 360

    // PermissionCenter's status: 0 not asked, 1 granted, 2 denied.
    function statusText(status) { return texts.text(status === 1 ? "app.permissions.granted" : "app.permissions.missing") }

    ColumnLayout {
        anchors.centerIn: parent
        width: 420
        spacing: theme.spacing
        Label {
            text: texts.text("app.permissions.title")
            font.pixelSize: theme.titleSize
            font.bold: true
            color: theme.text
        }
        Repeater {
            model: [
                { key: "app.permissions.microphone", status: center.microphone },
                { key: "app.permissions.system_audio", status: center.systemAudio },
                { key: "app.permissions.accessibility", status: center.accessibility }
            ]
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                Label { text: texts.text(modelData.key); color: theme.text; Layout.fillWidth: true }
                Label { text: page.statusText(modelData.status); color: theme.secondaryText }
            }
        }
        Button {
            objectName: "permissionsContinue"
            Layout.alignment: Qt.AlignRight
            highlighted: true
            text: texts.text("app.continue")
            Accessible.name: text
            onClicked: page.continued()
        }
    }
}
