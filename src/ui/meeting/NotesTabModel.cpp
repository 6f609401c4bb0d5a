#include "ui/meeting/NotesTabModel.h"

#include "core/Strings.h"
#include "ui/meeting/MeetingDetailModel.h"
#include "ui/meeting/ScreenshotViews.h"

#include <QPointer>

namespace velto::ui::meeting {

using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::NoteTemplateSummary;

NotesTabModel::NotesTabModel(MeetingDetailModel* page)
    : QObject(page), page_(page), screenshots_(new ScreenshotListModel(this)), noteView_(new velto::notes::views::GeneratedNoteModel(this)) {
    connect(page_, &MeetingDetailModel::changed, this, &NotesTabModel::changed);
    connect(page_, &MeetingDetailModel::contentChanged, this, [this] { screenshots_->setScreenshots(page_->screenshots()); });
    connect(this, &NotesTabModel::changed, this, &NotesTabModel::updateNoteView);
    connect(page_, &MeetingDetailModel::contentChanged, this, &NotesTabModel::updateNoteView);
    connect(page_, &MeetingDetailModel::landedOnChanged, this, &NotesTabModel::updateNoteView);
    // The view's changes read the note again; the page outlives the tasks it starts, or they stop.
    QPointer<MeetingDetailModel> owner(page_);
    noteView_->setReload([owner]() -> QCoro::Task<> {
        if (!owner || !owner->meeting().meetingId) co_return;
        co_await owner->reloadNote(*owner->meeting().meetingId);
    });
}

NotesTabModel::~NotesTabModel() = default;

void NotesTabModel::updateNoteView() {
    if (auto* services = page_->services()) {
        const auto& stored = page_->storedMeeting();
        if (!tags_ && stored && stored->kind == MeetingKind::meeting) {
            tags_ = services->makeTagsModel(*stored, page_->meetingAccess(), page_->hasNote());
            if (tags_) emit tagsChanged();
        }
        if (tags_) tags_->setHasNote(page_->hasNote());
    }
    noteView_->setNote(shownNote());
    noteView_->setMeeting(page_->storedMeeting());
    noteView_->setFlags({isDraft(), canEdit(), canRewrite(), showsAnnotations()});
    noteView_->setLandedOn(page_->landedOn());
}

std::optional<MeetingNote> NotesTabModel::shownNote() const {
    if (page_->note()) return page_->note();
    return page_->draftNote();
}

bool NotesTabModel::showsScreenshots() const { return !page_->screenshots().empty(); }

QString NotesTabModel::body() const {
    if (shownNote() && page_->hasStoredMeeting()) return QStringLiteral("note");
    if (!page_->note()) return QStringLiteral("noNote");
    return QStringLiteral("none");
}

bool NotesTabModel::isDraft() const { return !page_->note().has_value(); }

bool NotesTabModel::canView() const {
    const auto* services = page_->services();
    return services && services->can(QStringLiteral("notes.view"));
}

bool NotesTabModel::canWriteHere() const { return canView() && page_->allows(QStringLiteral("write_notes")); }

bool NotesTabModel::notesBlocked() const {
    const auto* services = page_->services();
    return services && services->notesBlocked();
}

bool NotesTabModel::isWritingThis() const {
    const auto* services = page_->services();
    if (!services || !services->noteWriter() || !page_->meeting().meetingId) return false;
    return services->noteWriter()->writing() == page_->meeting().meetingId;
}

bool NotesTabModel::sendsTranscript() const {
    return !(page_->hasStoredMeeting() && page_->services() && page_->isCloudMeeting());
}

QString NotesTabModel::header() const {
    const auto note = shownNote();
    if (!note) return QStringLiteral("none");
    if (isDraft()) return QStringLiteral("checking");
    const auto& corrected = page_->latestCorrection();
    if (canWriteHere() && corrected && *corrected > note->generatedAt) return QStringLiteral("outdated");
    return QStringLiteral("none");
}

bool NotesTabModel::canEdit() const { return !isDraft() && page_->allows(QStringLiteral("edit_notes")); }

bool NotesTabModel::canRewrite() const {
    return !isDraft() && canView() && !notesBlocked() && page_->allows(QStringLiteral("write_notes"));
}

bool NotesTabModel::showsAnnotations() const {
    return !page_->personalNotes().empty() || !page_->notes().value_or(QString()).isEmpty();
}

QString NotesTabModel::prompt() const {
    const auto* services = page_->services();
    const bool afterEach = services && services->writesNotesAfterMeeting();
    if (isWritingThis() || (!notesBlocked() && afterEach)) return QStringLiteral("write");
    if (page_->hasStoredMeeting() && canWriteHere()) return QStringLiteral("off");
    return QStringLiteral("none");
}

bool NotesTabModel::promptCanWrite() const { return prompt() == u"write" ? canWriteHere() : !notesBlocked(); }

std::optional<QString> NotesTabModel::noteFailure() const {
    const auto* services = page_->services();
    const auto* writer = services ? services->noteWriter() : nullptr;
    if (!writer || writer->state() != PageNoteWriter::State::failed || writer->failureMessage().isEmpty()) return std::nullopt;
    if (writer->failedMeeting() != page_->meeting().meetingId || writer->writing()) return std::nullopt;
    return writer->failureMessage();
}

QVariant NotesTabModel::noteTemplate() const {
    const auto note = shownNote();
    if (!note || !note->templateSummary) return {};
    const NoteTemplateSummary& t = *note->templateSummary;
    return QVariantMap{{QStringLiteral("id"), t.id},       {QStringLiteral("name"), t.name},
                       {QStringLiteral("icon"), t.icon},   {QStringLiteral("color"), t.color},
                       {QStringLiteral("slug"), t.slug.value_or(QString())},
                       {QStringLiteral("deleted"), t.deleted}};
}

QVariantList NotesTabModel::personalNoteList() const {
    QVariantList out;
    for (const auto& note : page_->personalNotes())
        out << QVariantMap{{QStringLiteral("id"), referenceText(note.id)},
                           {QStringLiteral("text"), note.text},
                           {QStringLiteral("time"), note.timeLabel()},
                           {QStringLiteral("waitingForUpload"), note.isWaitingForUpload()},
                           {QStringLiteral("uploadError"), note.uploadError ? uploadErrorText(*note.uploadError) : QString()}};
    return out;
}

QString NotesTabModel::olderNotes() const { return page_->notes().value_or(QString()); }

QString NotesTabModel::finishingState() const {
    if (page_->isFinishingThisMeeting()) return QStringLiteral("thinking");
    return isWritingThis() ? QStringLiteral("writing") : QStringLiteral("thinking");
}

bool NotesTabModel::showsFinishingExtras() const { return !page_->isFinishingThisMeeting() && page_->selectedTab() == 0; }

std::optional<api::NotePreview> NotesTabModel::preview() const {
    const auto* services = page_->services();
    if (!services || !services->noteWriter() || !page_->meeting().meetingId) return std::nullopt;
    return services->noteWriter()->preview(*page_->meeting().meetingId);
}

QVariantMap NotesTabModel::previewMap() const {
    const auto shown = preview();
    QVariantList lines;
    if (shown)
        for (const auto& line : notes::review::previewLines(*shown))
            lines << QVariantMap{{QStringLiteral("text"), line.text}, {QStringLiteral("heading"), line.heading.value_or(QString())}};
    return {{QStringLiteral("overview"), shown ? shown->overview : QString()}, {QStringLiteral("lines"), lines}};
}

void NotesTabModel::jumpToScreenshotAt(int index) {
    const auto& shots = page_->screenshots();
    if (index >= 0 && size_t(index) < shots.size()) page_->jumpToEntry(shots[size_t(index)].id, QStringLiteral("screenshot-"));
}

void NotesTabModel::writeNotes() { write(std::nullopt); }

void NotesTabModel::openNotesSettings() {
    if (auto* services = page_->services()) services->openSettings(QStringLiteral("notes"), QStringLiteral("summaries"));
}

void NotesTabModel::rewriteNotes(const QString& templateId) { write(templateId); }

QCoro::Task<> NotesTabModel::write(std::optional<QString> templateId) {
    auto* services = page_->services();
    auto* writer = services ? services->noteWriter() : nullptr;
    if (!writer) co_return;
    if (writer->state() == PageNoteWriter::State::failed) writer->clearFailure();
    const auto id = page_->meeting().meetingId;
    if (!id) co_return;
    const auto listed = services->listedMeeting(*id);
    if (!listed) co_return;
    QPointer<MeetingDetailModel> page(page_);
    auto writing = writer->write(*listed, std::move(templateId));
    co_await writing;
    if (!page) co_return;
    auto reading = page->reloadNote(*id);
    co_await reading;
}

}  // namespace velto::ui::meeting
