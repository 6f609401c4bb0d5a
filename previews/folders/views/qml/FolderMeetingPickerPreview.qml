import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The team folder's page with its meeting picker open over this computer's meetings, one ticked.
Item {
    id: root
    width: 1000
    height: 760
    property bool ticked: false
    readonly property bool ready: root.ticked
    FolderPagesSample { id: sample; storedMeetings: true }
    FolderPage {
        id: page
        anchors.fill: parent
        model: sample.folderPage
    }
    // The library reads its meetings in the background: the picker opens once it lists them.
    Timer {
        interval: 50
        repeat: true
        running: !root.ticked
        onTriggered: {
            if (sample.libraryCount === 0) return
            if (!sample.folderPage.addingMeetings) {
                sample.folderPage.addingMeetings = true
                return
            }
            if (page.picker && page.picker.model && page.picker.model.rows.length > 0) {
                page.picker.model.click(page.picker.model.rows[0].id)
                root.ticked = true
            }
        }
    }
}
