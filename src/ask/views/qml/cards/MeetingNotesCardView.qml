import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Ask

// A meeting's notes to file into a document target of the action's destination; nothing without
// a meeting id or without the integrations model.
ActionCardFrame {
    id: root
    property ActionCardHost host: null
    readonly property MeetingNotesCardModel card: root.host ? root.host.notes : null
    objectName: "meetingNotesCard"
    visible: root.card !== null && root.card.shown

    Component.onCompleted: if (root.visible) root.host.loadTargets()

    PhLabel {
        title: VeltoStrings.text("mac.assist.draft.meeting_notes_document")
        systemImage: "doc.text"
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        width: parent.width
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        text: VeltoStrings.text("mac.assist.draft.meeting_notes_document_hint")
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    DocumentSaveStatus {
        width: parent.width
        saving: root.card ? root.card.saving : null
        palette: root.palette
    }
    DocumentSaveButton {
        host: root.host
        palette: root.palette
    }
    TargetNotices {
        width: parent.width
        host: root.host
        palette: root.palette
    }
}
