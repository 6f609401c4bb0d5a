import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit

// The permission review: the three permissions a recording needs, and Continue.
Item {
    id: page
    required property QtObject center
    required property QtObject texts
    property VeltoPalette colors: VeltoTheme.current
    signal continued()
    implicitWidth: 480
    implicitHeight: 360

    // PermissionCenter's status: 0 not asked, 1 granted, 2 denied.
    function statusText(status) { return texts.text(status === 1 ? "app.permissions.granted" : "app.permissions.missing") }

    ColumnLayout {
        anchors.centerIn: parent
        width: 420
        spacing: 12
        Label {
            text: texts.text("app.permissions.title")
            font: VeltoType.style("title2", VeltoType.Bold)
            color: colors.ink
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
                Label { text: texts.text(modelData.key); color: colors.ink; Layout.fillWidth: true }
                Label { text: page.statusText(modelData.status); color: colors.inkSecondary }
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
