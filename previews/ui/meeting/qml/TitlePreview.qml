import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// The title row in its states: showing with the page's controls, editing, a blank draft, a failed save.
Rectangle {
    id: root
    color: VeltoTheme.current.background
    width: 640
    height: 420

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 28

        EditableMeetingTitle {
            Layout.fillWidth: true
            title: "Quarterly planning with the design team"
            currentName: "Quarterly planning with the design team"
            fontSize: 30
            VeltoSecondaryButton { text: "Share" }
        }
        EditableMeetingTitle {
            id: editing
            Layout.fillWidth: true
            title: "Weekly sync"
            currentName: "Weekly sync"
            fontSize: 24
            Component.onCompleted: editing.editor.startEditing()
        }
        EditableMeetingTitle {
            id: blank
            Layout.fillWidth: true
            title: "Voice note"
            fontSize: 20
            Component.onCompleted: { blank.editor.startEditing(); blank.editor.draft = "   " }
        }
        EditableMeetingTitle {
            id: failed
            Layout.fillWidth: true
            title: "Customer call"
            currentName: "Customer call"
            fontSize: 20
            onSaveRequested: failed.editor.failSave("The title could not be saved.")
            Component.onCompleted: { failed.editor.startEditing(); failed.editor.draft = "Customer call, renamed"; failed.editor.commitTitle() }
        }
        Item { Layout.fillHeight: true }
    }
}
