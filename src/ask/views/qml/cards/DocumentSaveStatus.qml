import QtQuick
import Velto.Kit
import Velto.Ask

// The one line of a document save: the refusal or failure in the warning colour, the saved text
// with an open button for a web address, or the saving text.
Item {
    id: root
    property DocumentSave saving: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property string kind: root.saving ? root.saving.statusKind : "none"
    objectName: "documentSaveStatus"
    visible: root.kind !== "none"
    implicitWidth: row.implicitWidth
    implicitHeight: root.visible ? row.implicitHeight : 0

    Row {
        id: row
        width: root.width
        spacing: 8
        VeltoText {
            id: line
            objectName: "documentSaveStatusText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width - (open.visible ? open.width + 8 : 0))
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: root.saving ? root.saving.statusText : ""
            font: VeltoType.style("caption")
            color: root.saving && root.saving.statusIsWarning ? root.palette.warningInk : root.palette.inkSecondary
            palette: root.palette
        }
        VeltoButton {
            id: open
            objectName: "documentSaveOpen"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.saving !== null && root.saving.canOpenDocument
            kind: VeltoButtons.Link
            size: VeltoButtons.Inline
            text: root.saving ? root.saving.openDocumentTitle : ""
            palette: root.palette
            onClicked: root.saving.openDocument()
        }
    }
}
