import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes
import Velto.Workspace

// The notes tab of a workspace meeting, scrolling under the header: the status line while the
// service writes or checks the notes, then the page's blocks (the notebook warning, the notebook,
// the live preview, the note's summary, added notes, template chip and sections, or the no-notes
// text), 20 apart (the note's blocks 22), padded 28 × 22, with 112 below the content.
Flickable {
    id: root
    property WorkspaceMeetingPageModel model: null
    property VeltoPalette palette: VeltoTheme.current

    objectName: "workspaceNotesTab"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: column.implicitHeight + 22 + 112
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    ColumnLayout {
        id: column
        x: 28
        y: 22
        width: root.width - 56
        spacing: 20

        VeltoProcessingStatus {
            objectName: "writingStatus"
            visible: root.model !== null && root.model.status === "writing"
            label: VeltoStrings.text("mac.home.detail.finishing.writing_summary")
            iconState: VeltoAssistantIcon.Writing
            palette: root.palette
        }
        VeltoProcessingStatus {
            objectName: "checkingStatus"
            visible: root.model !== null && root.model.status === "checking"
            label: VeltoStrings.text("mac.workspace.detail.checking_notes")
            iconState: VeltoAssistantIcon.Thinking
            palette: root.palette
        }

        Repeater {
            model: root.model ? root.model.noteBlocks : []
            delegate: Loader {
                id: block
                required property var modelData
                Layout.fillWidth: true
                // The note's own blocks stand 22 apart, after its summary.
                Layout.topMargin: ["addedNotes", "templateChip", "section", "actionItems"].indexOf(modelData.kind) >= 0 ? 2 : 0
                sourceComponent: ({ notebookWarning: warningBlock, notebook: notebookBlock, preview: previewBlock,
                                    summary: summaryBlock, addedNotes: sectionBlock, section: sectionBlock,
                                    actionItems: sectionBlock, templateChip: chipBlock,
                                    noNotes: noNotesBlock })[modelData.kind] || null
                onLoaded: item.block = block.modelData
            }
        }
    }

    Component {
        id: warningBlock
        VeltoText {
            property var block
            objectName: "notebookWarning"
            text: block ? block.title : ""
            font: VeltoType.style("caption")
            color: root.palette.warningInk
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: notebookBlock
        SummaryPersonalAnnotations {
            property var block
            objectName: "notebookBlock"
            notes: []
            olderNotes: block ? block.title : ""
            meetingId: root.model ? root.model.meetingId : ""
            palette: root.palette
        }
    }
    Component {
        id: previewBlock
        MeetingNotePreviewView {
            property var block
            objectName: "notePreview"
            preview: block ? block.preview : ({overview: "", lines: []})
            palette: root.palette
        }
    }
    Component {
        id: summaryBlock
        ColumnLayout {
            property var block
            objectName: "summaryBlock"
            spacing: 8
            VeltoText {
                objectName: "summaryHeading"
                text: block ? block.title : ""
                font: VeltoType.style("headline", VeltoType.Semibold)
                color: root.palette.ink
                Accessible.role: Accessible.Heading
            }
            NoteText {
                objectName: "summaryText"
                Layout.fillWidth: true
                text: block ? block.text : ""
                palette: root.palette
            }
        }
    }
    Component {
        id: sectionBlock
        ColumnLayout {
            id: section
            property var block
            objectName: "noteSection"
            spacing: 10
            VeltoText {
                objectName: "sectionHeading"
                text: section.block ? section.block.title : ""
                font: VeltoType.style("headline", VeltoType.Semibold)
                color: root.palette.ink
                Accessible.role: Accessible.Heading
            }
            Repeater {
                model: section.block ? section.block.rows : []
                delegate: ColumnLayout {
                    required property var modelData
                    objectName: "noteItemRow"
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: 3
                    NoteText {
                        objectName: "itemText"
                        Layout.fillWidth: true
                        text: modelData.text
                        struckOut: modelData.completed
                        palette: root.palette
                    }
                    VeltoText {
                        objectName: "itemDetail"
                        Layout.fillWidth: true
                        visible: modelData.detail.length > 0
                        text: modelData.detail
                        font: VeltoType.style("caption")
                        color: root.palette.inkSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    Component {
        id: chipBlock
        Item {
            property var block
            implicitHeight: chip.implicitHeight
            TemplateChip {
                id: chip
                objectName: "templateChip"
                noteTemplate: parent.block ? parent.block.chip : null
                palette: root.palette
            }
        }
    }
    Component {
        id: noNotesBlock
        VeltoText {
            property var block
            objectName: "noNotes"
            text: block ? block.text : ""
            color: root.palette.inkSecondary
            wrapMode: Text.Wrap
        }
    }
}
