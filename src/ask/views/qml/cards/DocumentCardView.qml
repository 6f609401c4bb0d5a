import QtQuick
import Velto.Kit
import Velto.Integrations
import Velto.Ask

// A document an answer proposes: title and Markdown body to edit, copy as Markdown, and save into
// a document target of the action's destination.
ActionCardFrame {
    id: root
    property ActionCardHost host: null
    readonly property DocumentCardModel card: root.host ? root.host.document : null
    objectName: "documentCard"
    visible: root.card !== null

    Component.onCompleted: if (root.host) root.host.loadTargets()

    PhLabel {
        title: VeltoStrings.text("mac.assist.draft.document")
        systemImage: "doc.text"
        color: root.palette.inkSecondary
        palette: root.palette
    }
    CardField {
        objectName: "documentTitle"
        width: parent.width
        placeholderText: VeltoStrings.text("mac.assist.draft.title")
        text: root.card ? root.card.title : ""
        veltoPalette: root.palette
        onEdited: (text) => root.card.title = text
    }
    CardEditor {
        objectName: "documentBody"
        width: parent.width
        minimumHeight: 160
        font: VeltoType.fixed(13, VeltoType.Regular, true)
        text: root.card ? root.card.bodyText : ""
        accessibleName: VeltoStrings.text("mac.assist.draft.document")
        palette: root.palette
        onEdited: (text) => { if (root.card && root.card.bodyText !== text) root.card.bodyText = text }
    }
    DocumentSaveStatus {
        width: parent.width
        saving: root.card ? root.card.saving : null
        palette: root.palette
    }
    Row {
        spacing: 8
        VeltoSecondaryButton {
            objectName: "documentCopy"
            anchors.verticalCenter: parent.verticalCenter
            size: VeltoButtons.Regular
            minWidth: 44
            color: root.palette.ink
            text: VeltoStrings.text(root.card && root.card.copied ? "mac.assist.draft.copied" : "mac.assist.draft.copy")
            palette: root.palette
            onClicked: root.card.copyMarkdown()
        }
        DocumentSaveButton {
            anchors.verticalCenter: parent.verticalCenter
            host: root.host
            palette: root.palette
        }
    }
    TargetNotices {
        width: parent.width
        host: root.host
        palette: root.palette
    }
}
