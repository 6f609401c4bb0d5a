import QtQuick
import Velto.Kit
import Velto.Meeting

// The recording card's "…" menu: save the audio, show the files, delete the recording.
VeltoDropdownMenu {
    id: root
    property RecordingSectionModel model: null
    // The files are looked at again each time the menu opens.
    readonly property bool hasFiles: {
        root.isPresented
        return root.model !== null && root.model.listsFiles()
    }

    objectName: "recordingMoreMenu"
    systemImage: "ellipsis"
    iconSize: 14
    kind: VeltoButtons.Quiet
    size: VeltoButtons.Inline
    color: root.palette.ink
    minWidth: 44
    accessibleName: VeltoStrings.text("mac.recording.section.more_actions")

    VeltoDropdownItem {
        objectName: "saveAudioItem"
        visible: root.hasFiles
        text: VeltoStrings.text("mac.recording.section.save_audio")
        systemImage: "arrow.down.circle"
        onTriggered: root.model.saveAudio()
    }
    VeltoDropdownItem {
        objectName: "showFilesItem"
        visible: root.hasFiles
        text: VeltoStrings.text("mac.recording.section.show_in_finder")
        systemImage: "folder"
        onTriggered: root.model.showInFinder()
    }
    Rectangle {
        objectName: "menuDivider"
        visible: root.model !== null && root.model.canDelete
        width: parent ? parent.width : 0
        height: 1
        color: root.palette.hairline
    }
    VeltoDropdownItem {
        objectName: "deleteItem"
        visible: root.model !== null && root.model.canDelete
        text: VeltoStrings.text("mac.recording.section.delete_menu")
        systemImage: "trash"
        destructive: true
        onTriggered: root.model.requestDelete()
    }
}
