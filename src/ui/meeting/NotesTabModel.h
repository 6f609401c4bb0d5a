#pragma once
// The notes tab of the meeting page and the status that replaces both tabs while the meeting is
// finished or its notes are written: which note views show, in which order, with which inputs,
// behind three gates (the account's "notes.view", the meeting's "write_notes" and "edit_notes",
// the organisation's policy for notes), and the page's write and rewrite actions with the failure
// of the last write. Everything is worked out anew from the page on every change; no own state.

#include "ui/meeting/ScreenshotViews.h"
#include "notes/views/GeneratedNoteModel.h"
#include "notes/views/MeetingTagsModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <optional>

namespace velto::ui::meeting {

class MeetingDetailModel;

class NotesTabModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting page")
    Q_PROPERTY(bool showsScreenshots READ showsScreenshots NOTIFY changed)
    Q_PROPERTY(velto::ui::meeting::ScreenshotListModel* screenshots READ screenshots CONSTANT)
    // "note" (the shown note), "noNote" (annotations and a prompt) or "none".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // Above the note: "checking" (a draft), "outdated" (corrected since) or "none".
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(bool isDraft READ isDraft NOTIFY changed)
    Q_PROPERTY(bool canView READ canView NOTIFY changed)
    Q_PROPERTY(bool canWriteHere READ canWriteHere NOTIFY changed)
    Q_PROPERTY(bool notesBlocked READ notesBlocked NOTIFY changed)
    Q_PROPERTY(bool isWritingThis READ isWritingThis NOTIFY changed)
    Q_PROPERTY(bool sendsTranscript READ sendsTranscript NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool canRewrite READ canRewrite NOTIFY changed)
    Q_PROPERTY(bool showsAnnotations READ showsAnnotations NOTIFY changed)
    // Without a note: "write" (the write prompt), "off" (notes are off) or "none".
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(bool promptCanWrite READ promptCanWrite NOTIFY changed)
    Q_PROPERTY(QString noteFailure READ noteFailureText NOTIFY changed)
    // The shown note's template {id, name, icon, color, slug, deleted}; null without one.
    Q_PROPERTY(QVariant noteTemplate READ noteTemplate NOTIFY changed)
    // What the generated note view shows of the shown note, and does with it.
    Q_PROPERTY(velto::notes::views::GeneratedNoteModel* noteView READ noteView CONSTANT)
    // The tags row's model; null until the page has a stored meeting (and where it shows no row).
    Q_PROPERTY(velto::notes::views::MeetingTagsModel* tags READ tags NOTIFY tagsChanged)
    // The personal notes in the library's order: {id, text, time, waitingForUpload, uploadError};
    // and the notebook text.
    Q_PROPERTY(QVariantList personalNotes READ personalNoteList NOTIFY changed)
    Q_PROPERTY(QString olderNotes READ olderNotes NOTIFY changed)
    // The finishing status: the assistant's state ("thinking" or "writing"), whether the
    // annotations and streamed preview follow it, and the preview: {overview, lines: [{text,
    // heading}]} (heading "" where the section does not change).
    Q_PROPERTY(QString finishingState READ finishingState NOTIFY changed)
    Q_PROPERTY(bool showsFinishingExtras READ showsFinishingExtras NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QVariantMap preview READ previewMap NOTIFY changed)

public:
    explicit NotesTabModel(MeetingDetailModel* page);
    ~NotesTabModel() override;

    [[nodiscard]] std::optional<store::model::MeetingNote> shownNote() const;
    [[nodiscard]] bool showsScreenshots() const;
    [[nodiscard]] ScreenshotListModel* screenshots() const { return screenshots_; }
    [[nodiscard]] QString body() const;
    [[nodiscard]] QString header() const;
    [[nodiscard]] bool isDraft() const;
    [[nodiscard]] bool canView() const;
    [[nodiscard]] bool canWriteHere() const;
    [[nodiscard]] bool notesBlocked() const;
    [[nodiscard]] bool isWritingThis() const;
    [[nodiscard]] bool sendsTranscript() const;
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool canRewrite() const;
    [[nodiscard]] bool showsAnnotations() const;
    [[nodiscard]] QString prompt() const;
    [[nodiscard]] bool promptCanWrite() const;
    [[nodiscard]] std::optional<QString> noteFailure() const;
    [[nodiscard]] QString noteFailureText() const { return noteFailure().value_or(QString()); }
    [[nodiscard]] QVariant noteTemplate() const;
    [[nodiscard]] velto::notes::views::GeneratedNoteModel* noteView() const { return noteView_; }
    [[nodiscard]] velto::notes::views::MeetingTagsModel* tags() const { return tags_.get(); }
    [[nodiscard]] QVariantList personalNoteList() const;
    [[nodiscard]] QString olderNotes() const;
    [[nodiscard]] QString finishingState() const;
    [[nodiscard]] bool showsFinishingExtras() const;
    [[nodiscard]] std::optional<api::NotePreview> preview() const;
    [[nodiscard]] bool hasPreview() const { return preview().has_value(); }
    [[nodiscard]] QVariantMap previewMap() const;

    // A screenshot card of the section (by its place in the list) shows its row on the transcript.
    Q_INVOKABLE void jumpToScreenshotAt(int index);
    Q_INVOKABLE void writeNotes();
    // The notes-off prompt's way to the settings: the notes category at its summaries group.
    Q_INVOKABLE void openNotesSettings();
    Q_INVOKABLE void rewriteNotes(const QString& templateId);
    // What writeNotes and rewriteNotes start (tests await it).
    QCoro::Task<> write(std::optional<QString> templateId);

signals:
    void changed();
    void tagsChanged();

private:
    // Hands the generated note view the shown note, its meeting and the page's flags.
    void updateNoteView();

    MeetingDetailModel* page_;
    ScreenshotListModel* screenshots_;
    velto::notes::views::GeneratedNoteModel* noteView_;
    std::unique_ptr<velto::notes::views::MeetingTagsModel> tags_;
};

}  // namespace velto::ui::meeting
