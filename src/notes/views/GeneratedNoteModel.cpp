#include "notes/views/GeneratedNoteModel.h"

#include "core/Strings.h"
#include "folders/FolderStore.h"
#include "notes/review/NoteReview.h"
#include "notes/templates/TemplateStore.h"
#include "notes/views/NotesEnvironment.h"

#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace velto::notes::views {

using store::model::MeetingKind;
using store::model::MeetingNote;
using store::model::NoteTemplateSummary;
using store::model::StoredMeeting;
using store::model::noteKindFromText;

namespace {

QString blockName(review::NoteBlock::Kind kind) {
    switch (kind) {
    case review::NoteBlock::Kind::tags: return QStringLiteral("tags");
    case review::NoteBlock::Kind::templateBar: return QStringLiteral("templateBar");
    case review::NoteBlock::Kind::summary: return QStringLiteral("summary");
    case review::NoteBlock::Kind::personalNotes: return QStringLiteral("personalNotes");
    case review::NoteBlock::Kind::addedNotes: return QStringLiteral("addedNotes");
    case review::NoteBlock::Kind::section: return QStringLiteral("section");
    case review::NoteBlock::Kind::actionItems: return QStringLiteral("actionItems");
    case review::NoteBlock::Kind::addForm: return QStringLiteral("addForm");
    case review::NoteBlock::Kind::followUp: return QStringLiteral("followUp");
    case review::NoteBlock::Kind::review: return QStringLiteral("review");
    }
    return {};
}

QVariantMap blockMap(const review::NoteBlock& block) {
    QVariantList items;
    for (const auto& item : block.items) items << GeneratedNoteModel::itemMap(item);
    return {{QStringLiteral("kind"), blockName(block.kind)}, {QStringLiteral("title"), block.title},
            {QStringLiteral("items"), items}};
}

QString icuText(const QDateTime& at, icu::DateFormat::EStyle date, icu::DateFormat::EStyle time) {
    const icu::Locale locale(QLocale().name().toStdString().c_str());
    std::unique_ptr<icu::DateFormat> format(time == icu::DateFormat::kNone
                                                ? icu::DateFormat::createDateInstance(date, locale)
                                                : icu::DateFormat::createDateTimeInstance(date, time, locale));
    if (!format) return QLocale().toString(at.toLocalTime(), QLocale::ShortFormat);
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(QTimeZone::systemTimeZoneId().toStdString())));
    icu::UnicodeString out;
    format->format(static_cast<UDate>(at.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

}  // namespace

GeneratedNoteModel::GeneratedNoteModel(QObject* parent) : QObject(parent) {
    auto& environment = NotesEnvironment::shared();
    // The template's section titles arrive with the store's loads.
    const auto follow = [this, &environment] {
        if (auto* store = environment.templates())
            connect(store, &templates::TemplateStore::isLoadingChanged, this, &GeneratedNoteModel::relayOut, Qt::UniqueConnection);
        relayOut();
    };
    connect(&environment, &NotesEnvironment::templatesChanged, this, follow);
    if (auto* store = environment.templates())
        connect(store, &templates::TemplateStore::isLoadingChanged, this, &GeneratedNoteModel::relayOut, Qt::UniqueConnection);
}

void GeneratedNoteModel::setNote(std::optional<MeetingNote> note) {
    if (note == note_) return;
    note_ = std::move(note);
    relayOut();
}

void GeneratedNoteModel::setMeeting(std::optional<StoredMeeting> meeting) {
    if (meeting == meeting_) return;
    meeting_ = std::move(meeting);
    relayOut();
}

void GeneratedNoteModel::setFlags(Flags flags) {
    if (flags == flags_) return;
    flags_ = flags;
    relayOut();
}

void GeneratedNoteModel::setLandedOn(std::optional<QString> itemId) {
    if (itemId == landedOn_) return;
    landedOn_ = std::move(itemId);
    emit changed();
}

review::NoteLayout GeneratedNoteModel::layout() const { return layout_; }

void GeneratedNoteModel::relayOut() {
    review::NoteLayout next;
    if (note_) {
        review::NoteLayoutInput input;
        input.meetingKind = meeting_ ? meeting_->kind : MeetingKind::meeting;
        input.isDraft = flags_.isDraft;
        input.canEdit = flags_.canEdit;
        input.canRewrite = flags_.canRewrite;
        input.hasPersonalNotes = flags_.hasPersonalNotes;
        const auto* store = NotesEnvironment::shared().templates();
        if (store && note_->templateSummary)
            if (const auto held = store->templateWithId(note_->templateSummary->id)) {
                std::vector<QString> titles;
                for (const auto& section : held->sections) titles.push_back(section.title);
                input.templateTitles = std::move(titles);
            }
        next = review::layOut(*note_, input);
    }
    layout_ = std::move(next);
    emit changed();
}

QVariantList GeneratedNoteModel::blocks() const {
    QVariantList out;
    for (const auto& b : layout_.blocks) out << blockMap(b);
    return out;
}

QVariantList GeneratedNoteModel::itemBlocks() const {
    QVariantList out;
    for (const auto& b : layout_.itemBlocks()) out << blockMap(b);
    return out;
}

QString GeneratedNoteModel::reviewedText() const {
    if (!note_ || !note_->reviewedAt) return {};
    return core::strings::format("mac.home.notes.reviewed_on", {dateTimeText(*note_->reviewedAt)});
}

QVariant GeneratedNoteModel::noteTemplate() const {
    if (!note_ || !note_->templateSummary) return {};
    const NoteTemplateSummary& t = *note_->templateSummary;
    return QVariantMap{{QStringLiteral("id"), t.id},         {QStringLiteral("name"), t.name},
                       {QStringLiteral("icon"), t.icon},     {QStringLiteral("color"), t.color},
                       {QStringLiteral("slug"), t.slug.value_or(QString())},
                       {QStringLiteral("deleted"), t.deleted}};
}

QVariantMap GeneratedNoteModel::itemMap(const MeetingNote::Item& item) {
    const auto label = item.ownerLabel();
    const QDate due = item.dueAt ? item.dueAt->toLocalTime().date() : QDate();
    return {{QStringLiteral("id"), item.id},
            {QStringLiteral("kind"), rawText(item.kind)},
            {QStringLiteral("text"), item.text},
            {QStringLiteral("isAction"), item.kind == MeetingNote::Kind::actionItem},
            {QStringLiteral("isDone"), item.isCompleted()},
            {QStringLiteral("ownerName"), item.ownerName.value_or(QString())},
            {QStringLiteral("ownerLabel"), label.value_or(QString())},
            {QStringLiteral("hasOwner"), label.has_value()},
            {QStringLiteral("hasDue"), item.dueAt.has_value()},
            {QStringLiteral("due"), due.isValid() ? due.toString(Qt::ISODate) : QString()},
            {QStringLiteral("dueText"), item.dueAt ? dateText(*item.dueAt) : QString()}};
}

QString GeneratedNoteModel::dateText(const QDateTime& at) { return icuText(at, icu::DateFormat::kMedium, icu::DateFormat::kNone); }

QString GeneratedNoteModel::dateTimeText(const QDateTime& at) {
    return icuText(at, icu::DateFormat::kMedium, icu::DateFormat::kShort);
}

QString GeneratedNoteModel::defaultDue() const {
    const QDate today = QDate::currentDate();
    const QDate due = today.addDays(7);
    return (due.isValid() ? due : today).toString(Qt::ISODate);
}

std::optional<MeetingNote::Item> GeneratedNoteModel::item(const QString& id) const {
    if (!note_) return std::nullopt;
    for (const auto& i : note_->items)
        if (i.id == id) return i;
    return std::nullopt;
}

QCoro::Task<> GeneratedNoteModel::reload() {
    QPointer<GeneratedNoteModel> self(this);
    if (reload_) {
        auto reload = reload_;  // the host's; it outlives a view that goes meanwhile
        co_await reload();
    }
    if (!self) co_return;
    ++reloads_;
    emit reloaded();
}

QCoro::Task<> GeneratedNoteModel::runSaveOverview(QString text) {
    QPointer<GeneratedNoteModel> self(this);
    if (auto* review = NotesEnvironment::shared().review(); review && note_ && meeting_)
        co_await review->saveOverview(std::move(text), *note_, *meeting_);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runMarkReviewed() {
    QPointer<GeneratedNoteModel> self(this);
    if (auto* review = NotesEnvironment::shared().review(); review && meeting_) co_await review->markReviewed(*meeting_);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runRewordItem(QString itemId, QString text) {
    QPointer<GeneratedNoteModel> self(this);
    const auto found = item(itemId);
    if (auto* review = NotesEnvironment::shared().review(); review && found && meeting_)
        co_await review->rewordItem(*found, std::move(text), *meeting_);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runDeleteItem(QString itemId) {
    QPointer<GeneratedNoteModel> self(this);
    const auto found = item(itemId);
    if (auto* review = NotesEnvironment::shared().review(); review && found && meeting_)
        co_await review->deleteItem(*found, *meeting_);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runToggleDone(QString itemId) {
    QPointer<GeneratedNoteModel> self(this);
    const auto found = item(itemId);
    if (auto* folders = NotesEnvironment::shared().folders(); folders && found && meeting_)
        co_await folders->setActionDone(found->id, !found->isCompleted(), meeting_->id, meeting_->remoteId);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runSetOwnerAndDue(QString itemId, QString owner, bool hasDue, QDate due) {
    QPointer<GeneratedNoteModel> self(this);
    const auto found = item(itemId);
    std::optional<QDateTime> dueAt;
    if (hasDue && due.isValid()) dueAt = QDateTime(due, QTime(12, 0));
    if (auto* review = NotesEnvironment::shared().review(); review && found && meeting_)
        co_await review->setOwnerAndDue(*found, owner, dueAt, *meeting_);
    if (self) co_await reload();
}

QCoro::Task<> GeneratedNoteModel::runAddItem(QString kind, QString text, QString section) {
    QPointer<GeneratedNoteModel> self(this);
    const auto parsed = noteKindFromText(kind).value_or(MeetingNote::Kind::keyPoint);
    bool stored = false;
    if (auto* review = NotesEnvironment::shared().review(); review && meeting_) {
        std::optional<QString> filed;
        if (!section.isEmpty()) filed = section;
        stored = co_await review->addItem(parsed, text, std::nullopt, std::nullopt, filed, *meeting_);
    }
    if (!self) co_return;
    // An empty text stores nothing and loses nothing; anything else not stored comes back.
    if (!stored && !text.trimmed().isEmpty()) emit addFailed(rawText(parsed), text);
    co_await reload();
}

}  // namespace velto::notes::views
