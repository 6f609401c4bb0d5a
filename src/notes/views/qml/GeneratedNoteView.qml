import QtQuick
import QtQuick.Layouts
import Velto.Kit
import Velto.Notes

// A meeting's generated note on its page: the tags row, the template bar, the summary (editable
// where the note may be changed), the user's own notes, the items in their sections, the add
// form, the follow-up message and the review mark, in that order, 22 apart; a block with nothing
// to show takes no space. The note and what may be done come from `model` (the host's); every
// change goes through it and the host's reload follows. Under the review mark, the last failure of
// note review, in orange. The host gives the tags row and the personal notes as components.
Column {
    id: root
    property GeneratedNoteModel model: null
    property bool isWriting: false
    property bool sendsTranscript: false
    property Component tagsRow: null
    property Component personalNotes: null
    property VeltoPalette palette: VeltoTheme.current
    property bool editingSummary: false
    property string summaryDraft: ""
    readonly property QtObject review: NotesEnvironment.review
    readonly property bool hasModel: root.model !== null && root.model.hasNote
    signal rewrite(string templateId)

    objectName: "generatedNoteView"
    spacing: 22

    function editSummary() {
        root.summaryDraft = root.model.overview
        summaryField.text = root.summaryDraft
        root.editingSummary = true
    }
    function saveSummary() {
        root.editingSummary = false
        root.model.saveOverview(root.summaryDraft)
    }

    // 1. The meeting's topic tags.
    Loader {
        objectName: "noteTagsRow"
        visible: root.hasModel && root.model.showsTags && root.tagsRow !== null
        active: visible
        width: root.width
        sourceComponent: root.tagsRow
    }

    // 2. The template the note was written with, and the rewrite with another.
    NoteTemplateBar {
        objectName: "noteTemplateBar"
        visible: root.hasModel && root.model.showsTemplateBar
        width: root.width
        noteTemplate: root.hasModel && root.model.noteTemplate ? root.model.noteTemplate : null
        canChange: root.hasModel && root.model.canRewrite
        isWriting: root.isWriting
        sendsTranscript: root.sendsTranscript
        palette: root.palette
        onRewrite: chosen => root.rewrite(chosen.id)
    }

    // 3. The summary.
    Column {
        objectName: "noteSummary"
        visible: root.hasModel
        width: root.width
        spacing: 8
        RowLayout {
            width: parent.width
            VeltoText {
                text: VeltoStrings.text("mac.home.notes.summary")
                font: VeltoType.style("headline")
                color: root.palette.ink
                Accessible.role: Accessible.Heading
            }
            Item { Layout.fillWidth: true }
            VeltoQuietButton {
                id: editButton
                objectName: "editSummary"
                visible: root.hasModel && root.model.canEdit && !root.editingSummary
                minWidth: 44
                color: root.palette.ink
                // Named for what it does: "Summary" alone is the field it opens.
                text: VeltoStrings.text("mac.home.notes.edit_summary")
                palette: root.palette
                label: Item {
                    implicitWidth: 30
                    implicitHeight: 30
                    PhIcon {
                        anchors.centerIn: parent
                        systemName: "pencil"
                        size: 18
                        color: root.palette.inkSecondary
                    }
                }
                onClicked: root.editSummary()
                VeltoIconTooltip { title: VeltoStrings.text("mac.home.notes.edit_summary") }
            }
        }
        NoteText {
            objectName: "noteOverview"
            visible: !root.editingSummary
            width: parent.width
            text: root.hasModel ? root.model.overview : ""
            palette: root.palette
        }
        NoteEditField {
            id: summaryField
            objectName: "summaryField"
            visible: root.editingSummary
            width: parent.width
            minLines: 3
            maxLines: 10
            text: root.summaryDraft
            accessibleName: VeltoStrings.text("mac.home.notes.edit_summary_accessibility")
            palette: root.palette
            onTextChanged: if (root.editingSummary) root.summaryDraft = text
            onVisibleChanged: if (visible) forceActiveFocus()
        }
        Row {
            visible: root.editingSummary
            spacing: 8
            VeltoProminentButton {
                objectName: "summarySave"
                text: VeltoStrings.text("common.save")
                minWidth: 44
                palette: root.palette
                onClicked: root.saveSummary()
            }
            VeltoQuietButton {
                objectName: "summaryCancel"
                text: VeltoStrings.text("common.cancel")
                minWidth: 44
                color: root.palette.ink
                palette: root.palette
                onClicked: root.editingSummary = false
            }
        }
    }

    // 4. The user's own notes of the meeting.
    Loader {
        objectName: "notePersonalNotes"
        visible: root.hasModel && root.model.showsPersonalNotes && root.personalNotes !== null
        active: visible
        width: root.width
        sourceComponent: root.personalNotes
    }

    // 5–7. The added notes, the sections and the unsectioned action items.
    Repeater {
        model: root.hasModel ? root.model.itemBlocks : []
        delegate: NoteSectionBlock {
            required property var modelData
            required property int index
            objectName: "noteBlock." + index
            width: root.width
            title: modelData.title
            items: modelData.items
            model: root.model
            canEdit: root.model.canEdit
            landedOn: root.model.landedOn
            palette: root.palette
        }
    }

    // 8. The add form.
    AddNoteItemForm {
        objectName: "addNoteItemForm"
        visible: root.hasModel && root.model.showsAddForm
        width: root.width
        model: root.model
        actionSection: root.hasModel ? root.model.actionSection : ""
        palette: root.palette
    }

    // 9. The follow-up message.
    Column {
        objectName: "noteFollowUp"
        visible: root.hasModel && root.model.hasFollowUp
        width: root.width
        spacing: 8
        VeltoText {
            text: VeltoStrings.text("mac.home.notes.follow_up")
            font: VeltoType.style("headline")
            color: root.palette.ink
            Accessible.role: Accessible.Heading
        }
        Rectangle {
            width: parent.width
            height: followUpText.implicitHeight + 28
            radius: 12
            color: Qt.rgba(root.palette.background.r, root.palette.background.g, root.palette.background.b, 0.68)
            NoteText {
                id: followUpText
                objectName: "followUpText"
                x: 14
                y: 14
                width: parent.width - 28
                text: root.hasModel ? root.model.followUp : ""
                palette: root.palette
            }
        }
    }

    // 10. The review mark and the last failure of note review.
    Column {
        objectName: "noteReview"
        visible: root.hasModel && root.model.showsReview
        width: root.width
        spacing: 10
        Row {
            objectName: "reviewedLine"
            visible: root.hasModel && root.model.isReviewed
            spacing: 6
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "checkmark.seal.fill"
                size: 14
                color: root.palette.successInk
            }
            VeltoText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.hasModel ? root.model.reviewedText : ""
                font: VeltoType.style("caption")
                color: root.palette.successInk
            }
        }
        VeltoSecondaryButton {
            objectName: "markReviewed"
            visible: root.hasModel && !root.model.isReviewed && root.model.canEdit
            text: VeltoStrings.text("mac.home.notes.mark_reviewed")
            minWidth: 150
            color: root.palette.ink
            palette: root.palette
            onClicked: root.model.markReviewed()
        }
        VeltoText {
            objectName: "reviewFailure"
            visible: root.review !== null && root.review.hasFailure
            width: parent.width
            wrapMode: Text.Wrap
            text: root.review !== null ? root.review.failure : ""
            font: VeltoType.style("caption")
            color: root.palette.warningInk
        }
    }
}
