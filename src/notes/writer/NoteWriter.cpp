#include "notes/writer/NoteWriter.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "api/APIError.h"
#include "api/NoteClient.h"
#include "api/WorkspaceClient.h"
#include "core/Clock.h"
#include "core/Ids.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/notebook/MeetingNotebooks.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

VELTO_LOGGING_CATEGORY(lcNoteWriter, "velto.notes")

namespace velto::notes::writer {

using store::model::MeetingNote;
using store::model::MeetingSpeaker;
using store::model::MeetingTranscript;
using store::model::SpeakerID;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;

using Feature = accounts::AssistSettings::Feature;
using namespace std::chrono_literals;

NoteWriteFailure::NoteWriteFailure(Kind kind, std::optional<QString> message)
    : std::runtime_error(kind == Kind::stillWriting ? "the service is still writing the notes"
                                                    : "the service could not write the notes"),
      kind_(kind),
      message_(std::move(message)) {}

QString NoteWriteFailure::localizedDescription() const {
    if (kind_ == Kind::stillWriting) return core::strings::text("mac.notes_writer.still_writing");
    return message_ ? *message_ : core::strings::text("mac.notes_writer.failed");
}

NoteWriterRefusal::NoteWriterRefusal(QString description)
    : std::runtime_error(description.toStdString()), description_(std::move(description)) {}

namespace {

// What a failure says to the user.
QString describe(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const NoteWriteFailure*>(&error)) return failure->localizedDescription();
    if (const auto* refusal = dynamic_cast<const NoteWriterRefusal*>(&error)) return refusal->localizedDescription();
    return api::describeError(error);
}

QString idText(const std::optional<QUuid>& id) { return id ? core::ids::upper(*id) : QString(); }

// Cancels the preview task on every way out of a wait.
struct StopOnExit {
    std::shared_ptr<api::RequestCancel> stop;
    ~StopOnExit() { stop->cancel(); }
};

QCoro::Task<void> deliverPreview(QPointer<NoteWriter> writer, std::optional<api::NotePreview> preview, QUuid meetingId,
                                 QString accountKey) {
    if (writer) writer->showPreview(preview, meetingId, accountKey);
    co_return;
}

}  // namespace

NoteWriter::NoteWriter(store::MeetingLibrary& library, api::VeltoClient& client, accounts::AssistSettings& assist,
                       accounts::AccountStore& account, core::Preferences* preferences, core::Clock* clock, QObject* parent)
    : QObject(parent),
      library_(library),
      client_(client),
      assist_(assist),
      account_(account),
      preferences_(preferences ? *preferences : core::Preferences::shared()),
      clock_(clock ? *clock : core::Clock::system()) {}

NoteWriter::~NoteWriter() = default;

// ---- Lookups ----

std::optional<MeetingNote> NoteWriter::draft(const QUuid& meetingId) const {
    auto found = drafts_.find(meetingId);
    if (found == drafts_.end()) return std::nullopt;
    return found->second;
}

std::optional<api::NotePreview> NoteWriter::preview(const QUuid& meetingId) const {
    auto found = previews_.find(meetingId);
    if (found == previews_.end()) return std::nullopt;
    return found->second;
}

std::optional<QString> NoteWriter::tagProblem(const QUuid& meetingId) const {
    auto found = tagProblems_.find(meetingId);
    if (found == tagProblems_.end()) return std::nullopt;
    return found->second;
}

bool NoteWriter::isWriting(const QString& meetingId) const {
    const auto id = core::ids::parse(meetingId);
    return id && writing_ == id;
}

bool NoteWriter::hasPreview(const QString& meetingId) const {
    const auto id = core::ids::parse(meetingId);
    return id && previews_.contains(*id);
}

bool NoteWriter::hasDraft(const QString& meetingId) const {
    const auto id = core::ids::parse(meetingId);
    return id && drafts_.contains(*id);
}

QString NoteWriter::writingText() const { return idText(writing_); }
QString NoteWriter::pendingText() const { return idText(pending_); }
QString NoteWriter::failedMeetingText() const { return idText(failedMeeting_); }
QString NoteWriter::finishingText() const { return idText(finishing_); }

// ---- The account and the shared tests ----

std::optional<QString> NoteWriter::pendingKey() const {
    const auto state = account_.state();
    if (!state || !state->organization) return std::nullopt;
    return QString::fromLatin1(pendingKeyPrefix) + state->user.id + QLatin1Char('.') + state->organization->id;
}

bool NoteWriter::accountUnchanged(const QString& key) const {
    const auto now = pendingKey();
    return now && *now == key;
}

bool NoteWriter::notesBlocked() const { return assist_.policy().blocks(Feature::notes); }
bool NoteWriter::mayViewNotes() const { return account_.can(QStringLiteral("notes.view")); }
// Fail-closed: a meeting whose organisation cannot be read counts as another organisation's.
bool NoteWriter::inCurrentOrganization(const QUuid& meetingId) const { return library_.organizationIdOfMeeting(meetingId); }
bool NoteWriter::automaticNotesOn() const {
    return !notesBlocked() && assist_.writesNotesAfterMeeting() && mayViewNotes();
}

QString NoteWriter::refusalMessage() const {
    if (auto message = assist_.blockedMessage(Feature::notes)) return *message;
    return core::strings::text("mac.meeting.policy.could_not_check_before_sending");
}

// ---- Observed fields ----

void NoteWriter::setState(State state) {
    if (state_ == state) return;
    state_ = std::move(state);
    emit stateChanged();
}

void NoteWriter::setWriting(std::optional<QUuid> id) {
    if (writing_ == id) return;
    writing_ = id;
    emit writingChanged();
}

void NoteWriter::setPending(std::optional<QUuid> id) {
    if (pending_ == id) return;
    pending_ = id;
    emit pendingChanged();
}

void NoteWriter::setFailedMeeting(std::optional<QUuid> id) {
    if (failedMeeting_ == id) return;
    failedMeeting_ = id;
    emit failedMeetingChanged();
}

void NoteWriter::setResuming(bool resuming) {
    if (resuming_ == resuming) return;
    resuming_ = resuming;
    emit resumingChanged();
}

void NoteWriter::setFinishing(std::optional<QUuid> id) {
    if (finishing_ == id) return;
    finishing_ = id;
    emit finishingChanged();
}

void NoteWriter::raiseTagRevision() {
    ++tagRevision_;
    emit tagRevisionChanged();
}

namespace {
// Sets or (with none) removes one entry; answers whether the map changed.
template <class V>
bool assignEntry(std::map<QUuid, V>& map, const QUuid& key, std::optional<V> value) {
    auto found = map.find(key);
    if (!value) {
        if (found == map.end()) return false;
        map.erase(found);
    } else if (found == map.end()) {
        map.emplace(key, std::move(*value));
    } else {
        if (found->second == *value) return false;
        found->second = std::move(*value);
    }
    return true;
}
}  // namespace

void NoteWriter::setTagProblem(const QUuid& meetingId, std::optional<QString> problem) {
    if (assignEntry(tagProblems_, meetingId, std::move(problem))) emit tagProblemsChanged();
}

void NoteWriter::setEmptyTopics(const QUuid& meetingId, bool empty) {
    const bool changed = empty ? emptyTopics_.insert(meetingId).second : emptyTopics_.erase(meetingId) > 0;
    if (changed) emit emptyTopicsChanged();
}

void NoteWriter::setDraft(const QUuid& meetingId, std::optional<MeetingNote> note) {
    if (assignEntry(drafts_, meetingId, std::move(note))) emit draftsChanged();
}

void NoteWriter::setPreview(const QUuid& meetingId, std::optional<api::NotePreview> preview) {
    if (assignEntry(previews_, meetingId, std::move(preview))) emit previewsChanged();
}

void NoteWriter::clearFailure() {
    if (state_.kind == State::Kind::failed) setState(State::idle());
}

// ---- The pending list ----

std::vector<QString> NoteWriter::pendingList(const QString& key) const {
    std::vector<QString> list;
    if (auto stored = preferences_.stringListValue(key.toStdString()))
        for (const auto& entry : *stored) list.push_back(QString::fromStdString(entry));
    return list;
}

void NoteWriter::storeList(const QString& key, const std::vector<QString>& list) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& entry : list) array.push_back(entry.toStdString());
    preferences_.setValue(key.toStdString(), std::move(array));
}

void NoteWriter::updatePendingList(const QUuid& meetingId, const QString& key, bool toFront) {
    auto list = pendingList(key);
    const QString text = core::ids::upper(meetingId);
    if (toFront) {
        std::erase_if(list, [&](const QString& entry) { return core::ids::parse(entry) == meetingId; });
        list.insert(list.begin(), text);
    } else {
        if (std::find(list.begin(), list.end(), text) != list.end()) return;
        list.push_back(text);
    }
    storeList(key, list);
}

void NoteWriter::removePendingMeeting(const QUuid& meetingId, const QString& key) {
    auto list = pendingList(key);
    std::erase_if(list, [&](const QString& entry) { return core::ids::parse(entry) == meetingId; });
    storeList(key, list);
}

void NoteWriter::clearPending(const QUuid& meetingId) {
    if (pending_ == meetingId) setPending(std::nullopt);
}

// ---- After a recording ----

void NoteWriter::meetingDidFinish(const std::optional<QUuid>& meetingId) {
    if (!automaticNotesOn()) return;
    setFinishing(meetingId);
    setPending(meetingId);
    if (!meetingId) return;
    if (const auto key = pendingKey()) updatePendingList(*meetingId, *key, true);
}

QCoro::Task<> NoteWriter::writeAfterMeeting(QUuid meetingId) {
    if (finishing_ == meetingId) setFinishing(std::nullopt);
    if (automaticNotesOn()) {
        if (const auto key = pendingKey()) {
            updatePendingList(meetingId, *key, true);
            auto run = resumePendingWrites();
            co_await run;
            co_return;
        }
    }
    clearPending(meetingId);
}

void NoteWriter::clearFinishing() {
    setFinishing(std::nullopt);
    if (pending_) {
        if (const auto key = pendingKey()) removePendingMeeting(*pending_, *key);
    }
    setPending(std::nullopt);
}

void NoteWriter::updatePendingMeetings(const std::vector<QUuid>& meetingIds) {
    if (meetingIds.empty() || !automaticNotesOn()) return;
    const auto key = pendingKey();
    if (!key) return;
    for (const QUuid& id : meetingIds) updatePendingList(id, *key, false);
}

QCoro::Task<> NoteWriter::resumePendingWrites() {
    if (notesBlocked() || !assist_.writesNotesAfterMeeting() || resuming_ || writing_ || finishing_) co_return;
    const auto runKey = pendingKey();
    if (!runKey || !mayViewNotes()) co_return;

    QPointer<NoteWriter> self(this);
    setResuming(true);
    std::set<QUuid> tried;
    while (true) {
        if (!accountUnchanged(*runKey) || finishing_) break;
        std::vector<QUuid> listed;
        for (const QString& entry : pendingList(*runKey))
            if (auto id = core::ids::parse(entry)) listed.push_back(*id);
        if (listed.empty()) break;
        auto next = std::find_if(listed.begin(), listed.end(), [&](const QUuid& id) { return !tried.contains(id); });
        if (next == listed.end()) break;
        const QUuid id = *next;
        tried.insert(id);

        const auto drop = [&] {
            removePendingMeeting(id, *runKey);
            clearPending(id);
        };
        if (!inCurrentOrganization(id)) {
            drop();
            continue;
        }
        const auto meeting = library_.storedMeeting(id);
        if (!meeting) {
            drop();
            continue;
        }
        std::optional<MeetingNote> stored;
        try {
            stored = library_.note(id);
        } catch (const std::exception& e) {
            qCWarning(lcNoteWriter) << "Could not read the stored note of a waiting meeting:" << e.what();
        }
        if (stored) {
            drop();
            continue;
        }
        bool hasLines = false;
        try {
            hasLines = library_.database().queue().read(
                [&](store::Database& db) { return store::MeetingLibrary::segmentsForNote(db, id); });
        } catch (const std::exception& e) {
            qCWarning(lcNoteWriter) << "Could not read whether a waiting meeting has a transcript:" << e.what();
            clearPending(id);
            continue;
        }
        if (!hasLines) {
            drop();
            continue;
        }
        auto writing = write(*meeting, std::nullopt);
        co_await writing;
        if (!self) co_return;
        clearPending(id);
    }
    setResuming(false);
}

// ---- Writing one meeting ----

void NoteWriter::writeMeeting(const QString& meetingId, const QString& templateId) {
    const auto id = core::ids::parse(meetingId);
    if (!id) return;
    const auto meeting = library_.storedMeeting(*id);
    if (!meeting) return;
    write(*meeting, templateId.isEmpty() ? std::nullopt : std::optional<QString>(templateId));
}

QCoro::Task<> NoteWriter::write(StoredMeeting meeting, std::optional<QString> templateId) {
    if (notesBlocked() || !mayViewNotes() || !inCurrentOrganization(meeting.id)) co_return;
    const auto key = pendingKey();
    if (!key) co_return;
    updatePendingList(meeting.id, *key, false);
    if (writing_) co_return;

    setFailedMeeting(meeting.id);
    setWriting(meeting.id);
    setState(State::writing());

    QPointer<NoteWriter> self(this);
    const QUuid id = meeting.id;
    Outcome outcome;
    try {
        auto run = runWrite(std::move(meeting), std::move(templateId), *key);
        outcome = co_await run;
    } catch (const std::exception& e) {
        outcome = {Exit::failed, describe(e)};
    }
    if (!self) co_return;
    switch (outcome.exit) {
    case Exit::completed:
        removePendingMeeting(id, *key);
        setFailedMeeting(std::nullopt);
        setState(State::idle());
        break;
    case Exit::quiet:
        setState(State::idle());
        break;
    case Exit::failed:
        qCInfo(lcNoteWriter).noquote() << "Notes of a meeting could not be written:" << outcome.message;
        setState(State::failed(outcome.message));
        break;
    }
    finishWrite(id);
}

QCoro::Task<NoteWriter::Outcome> NoteWriter::runWrite(StoredMeeting meeting, std::optional<QString> templateId,
                                                      QString key) {
    QPointer<NoteWriter> self(this);
    const QUuid id = meeting.id;
    const auto fail = [](QString message) { return Outcome{Exit::failed, std::move(message)}; };
    const Outcome quiet{Exit::quiet, {}};

    auto checking = assist_.refreshPolicyIfStale(Feature::notes);
    const bool allowed = co_await checking;
    if (!self) co_return quiet;
    if (!allowed) {
        if (assist_.couldNotCheckPolicy())
            co_return fail(core::strings::text("mac.meeting.policy.could_not_check_before_sending"));
        if (auto message = assist_.blockedMessage(Feature::notes)) co_return fail(*message);
        co_return fail(core::strings::text("mac.settings.summaries.workspace_keeps_local"));
    }
    if (!accountUnchanged(key)) co_return quiet;

    MeetingNote note;
    std::optional<api::WorkspaceMeeting> serviceMeeting;
    if (!library_.isCloudMeeting(id)) {
        const MeetingTranscript transcript = library_.transcript(id);
        if (transcript.segments.empty()) co_return fail(core::strings::text("mac.notes.writer.nothing_transcribed"));
        std::vector<api::NoteSourceLine> lines;
        lines.reserve(transcript.segments.size());
        for (const auto& segment : transcript.segments) lines.push_back(sourceLine(segment, transcript.speakers));
        std::vector<QString> personalNotes;
        std::optional<QString> notebook;
        try {
            const auto notes = library_.database().queue().read(
                [&](store::Database& db) { return store::annotations::AnnotationQueue::personalNotes(db, id); });
            for (const auto& n : notes) personalNotes.push_back(n.text);
        } catch (const std::exception& e) {
            qCWarning(lcNoteWriter) << "Could not read the personal notes of a meeting:" << e.what();
        }
        try {
            notebook = library_.database().queue().read(
                [&](store::Database& db) { return store::notebook::MeetingNotebooks::notebookText(db, id); });
        } catch (const std::exception& e) {
            qCWarning(lcNoteWriter) << "Could not read the notebook of a meeting:" << e.what();
        }
        const std::optional<QString> chosen = templateId ? templateId : defaultTemplateId(id);
        api::NoteClient::NotePreviewHandler progress = [writer = QPointer<NoteWriter>(this), id,
                                                         key](std::optional<api::NotePreview> preview) {
            return deliverPreview(writer, std::move(preview), id, key);
        };
        try {
            auto request = api::areaOf<api::NoteClient>(&client_)->writeNote(meeting.title, meeting.startedAt, std::move(lines), std::move(personalNotes),
                                             std::move(notebook), chosen, std::move(progress));
            note = co_await request;
        } catch (const std::exception& e) {
            co_return fail(describe(e));
        }
        if (!self) co_return quiet;
    } else {
        if (!meeting.remoteId || meeting.uploadState != StoredMeeting::UploadState::uploaded) {
            const bool allowsCloud = assist_.policy().allowsCloudMeetings();
            if (library_.syncEnabled() != allowsCloud) library_.setSyncEnabled(allowsCloud);
            auto upload = library_.uploadMeeting(id);
            co_await upload;
            if (!self) co_return quiet;
        }
        if (!accountUnchanged(key)) co_return quiet;
        const auto stored = library_.storedMeeting(id);
        if (!stored || stored->uploadState != StoredMeeting::UploadState::uploaded || !stored->remoteId)
            co_return fail(core::strings::text("mac.notes_writer.upload_pending"));
        const QString remoteId = *stored->remoteId;
        if (auto* queue = store::annotations::AnnotationQueue::of(library_)) {
            if (auto* notebooks = queue->notebooks()) {
                auto push = notebooks->pushPendingNotebooks(id);
                co_await push;
                if (!self) co_return quiet;
            }
        }
        if (!accountUnchanged(key) || !inCurrentOrganization(id)) co_return quiet;
        std::optional<ServiceNote> answer;
        try {
            auto waiting = awaitServiceNote(id, remoteId, templateId, key);
            answer = co_await waiting;
        } catch (const std::exception& e) {
            co_return fail(describe(e));
        }
        if (!self || !answer) co_return quiet;
        note = std::move(answer->first);
        serviceMeeting = std::move(answer->second);
    }

    // Store the note.
    if (!accountUnchanged(key) || !inCurrentOrganization(id)) co_return quiet;
    try {
        library_.storeNote(note, id, false);
    } catch (const std::exception& e) {
        co_return fail(describe(e));
    }
    try {
        auto titling = library_.applySuggestedTitle(note.generatedTitle, id);
        co_await titling;
    } catch (const std::exception& e) {
        qCInfo(lcNoteWriter) << "The suggested title was not applied:" << e.what();
    }
    if (!self) co_return quiet;
    if (!accountUnchanged(key) || !inCurrentOrganization(id)) co_return quiet;
    if (serviceMeeting)
        library_.applyGeneratedTitle({serviceMeeting->id, serviceMeeting->title, serviceMeeting->isUntitled}, id);
    if (!library_.isCloudMeeting(id)) storeTags(note, id);
    raiseTagRevision();
    co_return Outcome{Exit::completed, {}};
}

void NoteWriter::storeTags(const MeetingNote& note, const QUuid& meetingId) {
    try {
        library_.replaceGeneratedTags(note.suggestedTags, meetingId);
    } catch (const std::exception& e) {
        qCWarning(lcNoteWriter) << "Could not store the topic tags of a note:" << e.what();
        setTagProblem(meetingId, core::strings::text("mac.notes_writer.tags_failed"));
        return;
    }
    setTagProblem(meetingId, note.tagsError);
    setEmptyTopics(meetingId, note.tagsStatus == QStringLiteral("empty"));
}

void NoteWriter::finishWrite(const QUuid& meetingId) {
    setWriting(std::nullopt);
    setDraft(meetingId, std::nullopt);
    setPreview(meetingId, std::nullopt);
    if (!pending_ || finishing_ || resuming_) return;
    [](QPointer<NoteWriter> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto run = self->resumePendingWrites();
        co_await run;
    }(QPointer<NoteWriter>(this));
}

// ---- Service generation ----

QCoro::Task<std::optional<NoteWriter::ServiceNote>> NoteWriter::awaitServiceNote(QUuid meetingId, QString remoteId,
                                                                                 std::optional<QString> templateId,
                                                                                 QString accountKey) {
    QPointer<NoteWriter> self(this);
    bool start = true;
    if (!templateId) {
        std::optional<api::WorkspaceMeeting> fetched;
        try {
            auto fetch = api::areaOf<api::WorkspaceClient>(&client_)->workspaceMeeting(remoteId);
            fetched = co_await fetch;
        } catch (const std::exception& e) {
            qCInfo(lcNoteWriter) << "The service's record of a meeting could not be read; generating:" << e.what();
        }
        if (!self) throw api::RequestCancelled();
        if (fetched) {
            const api::MeetingStage* stage = fetched->stage();
            const bool stale = !stage || !stage->updatedAt ||
                               stage->updatedAt->secsTo(clock_.now()) >= staleStageSeconds;
            const bool inProgress = stage && stage->status == api::MeetingStage::Status::running && !stale;
            if (stage && stage->status == api::MeetingStage::Status::ready &&
                stage->outcome != QStringLiteral("outdated") && fetched->hasNote) {
                std::optional<MeetingNote> stored;
                try {
                    stored = library_.note(meetingId);
                } catch (const std::exception& e) {
                    qCWarning(lcNoteWriter) << "Could not read the stored note of a meeting:" << e.what();
                }
                if (!stored) {
                    if (!accountUnchanged(accountKey)) co_return std::nullopt;
                    auto read = api::areaOf<api::NoteClient>(&client_)->meetingNote(remoteId);
                    MeetingNote note = co_await read;
                    co_return ServiceNote{std::move(note), std::move(*fetched)};
                }
            }
            if (!accountUnchanged(accountKey)) co_return std::nullopt;
            start = !inProgress;
        } else if (!accountUnchanged(accountKey)) {
            co_return std::nullopt;
        }
    } else if (!accountUnchanged(accountKey)) {
        co_return std::nullopt;
    }
    if (start) {
        auto starting = api::areaOf<api::NoteClient>(&client_)->startNoteGeneration(remoteId, templateId);
        co_await starting;
        if (!self) throw api::RequestCancelled();
    }
    auto waiting = waitForServiceNote(meetingId, std::move(remoteId), std::move(accountKey));
    co_return co_await waiting;
}

QCoro::Task<std::optional<NoteWriter::ServiceNote>> NoteWriter::waitForServiceNote(QUuid meetingId, QString remoteId,
                                                                                   QString accountKey) {
    QPointer<NoteWriter> self(this);
    auto acceptsPreviews = std::make_shared<bool>(true);
    auto stop = std::make_shared<api::RequestCancel>();
    const StopOnExit stopping{stop};
    streamPreviews(remoteId, acceptsPreviews, meetingId, accountKey, stop);

    const QDateTime deadline = clock_.now().addSecs(serviceWaitSeconds);
    std::optional<QDateTime> firstFailedPoll;
    std::optional<QDateTime> lastDraftStageTime;
    core::Clock& clock = clock_;
    while (true) {
        if (!(clock.now() < deadline)) throw NoteWriteFailure::stillWriting();
        auto pause = clock.sleep(1000ms);
        co_await pause;
        if (!self) throw api::RequestCancelled();
        if (!accountUnchanged(accountKey)) co_return std::nullopt;

        api::WorkspaceMeeting meeting;
        bool transportFailed = false;
        try {
            auto fetch = api::areaOf<api::WorkspaceClient>(&client_)->workspaceMeeting(remoteId);
            meeting = co_await fetch;
        } catch (const api::APIError& e) {
            if (e.kind() != api::APIError::Kind::network) throw;
            transportFailed = true;
        }
        if (!self) throw api::RequestCancelled();
        if (transportFailed) continue;

        const api::MeetingStage* stage = meeting.stage();
        const auto progress = api::NoteWriteProgress::fromStage(stage);
        switch (progress.state) {
        case api::NoteWriteProgress::Case::failed: {
            *acceptsPreviews = false;
            setPreview(meetingId, std::nullopt);
            const QDateTime now = clock.now();
            if (!firstFailedPoll) firstFailedPoll = now;
            if (firstFailedPoll->secsTo(now) >= failedStageSeconds) throw NoteWriteFailure::failed(progress.message);
            break;
        }
        case api::NoteWriteProgress::Case::writing:
            firstFailedPoll.reset();
            *acceptsPreviews = true;
            break;
        case api::NoteWriteProgress::Case::checkingDraft: {
            firstFailedPoll.reset();
            *acceptsPreviews = false;
            const std::optional<QDateTime> stageTime = stage ? stage->updatedAt : std::nullopt;
            if (drafts_.contains(meetingId) && stageTime == lastDraftStageTime) break;
            std::optional<MeetingNote> draftNote;
            try {
                auto fetch = api::areaOf<api::NoteClient>(&client_)->meetingNoteIfPresent(remoteId);
                draftNote = co_await fetch;
            } catch (const std::exception& e) {
                qCInfo(lcNoteWriter) << "The draft of a note could not be read:" << e.what();
            }
            if (!self) throw api::RequestCancelled();
            if (draftNote && accountUnchanged(accountKey) && writing_ == meetingId) {
                setDraft(meetingId, std::move(*draftNote));
                setPreview(meetingId, std::nullopt);
                lastDraftStageTime = stageTime;
            }
            break;
        }
        case api::NoteWriteProgress::Case::ready: {
            firstFailedPoll.reset();
            auto fetch = api::areaOf<api::NoteClient>(&client_)->meetingNote(remoteId);
            MeetingNote note = co_await fetch;
            if (!self) throw api::RequestCancelled();
            if (!accountUnchanged(accountKey)) co_return std::nullopt;
            co_return ServiceNote{std::move(note), std::move(meeting)};
        }
        }
    }
}

QCoro::Task<> NoteWriter::streamPreviews(QString remoteId, std::shared_ptr<bool> acceptsPreviews, QUuid meetingId,
                                         QString accountKey, std::shared_ptr<api::RequestCancel> stop) {
    QPointer<NoteWriter> self(this);
    api::NoteClient::NotePreviewHandler onPreview = [self, acceptsPreviews, meetingId, accountKey,
                                                      stop](std::optional<api::NotePreview> preview) {
        if (stop->cancelled() || !*acceptsPreviews) return deliverPreview(nullptr, std::nullopt, meetingId, accountKey);
        return deliverPreview(self, std::move(preview), meetingId, accountKey);
    };
    try {
        auto following = api::areaOf<api::NoteClient>(&client_)->streamNotePreview(remoteId, std::move(onPreview), stop, clock_);
        co_await following;
    } catch (const std::exception& e) {
        qCInfo(lcNoteWriter) << "The note preview stream ended:" << e.what();
    }
}

void NoteWriter::showPreview(const std::optional<api::NotePreview>& preview, const QUuid& meetingId,
                             const QString& accountKey) {
    if (!accountUnchanged(accountKey)) return;
    if (writing_ != meetingId) return;
    if (!inCurrentOrganization(meetingId)) return;
    setPreview(meetingId, preview);
}

std::optional<QString> NoteWriter::defaultTemplateId(const QUuid& meetingId) const {
    try {
        if (const auto stored = library_.note(meetingId))
            if (stored->templateSummary && !stored->templateSummary->deleted) return stored->templateSummary->id;
    } catch (const std::exception& e) {
        qCWarning(lcNoteWriter) << "Could not read the template of a stored note:" << e.what();
    }
    try {
        return library_.previousTemplateInSeries(meetingId);
    } catch (const std::exception& e) {
        qCWarning(lcNoteWriter) << "Could not read the template of the meeting's series:" << e.what();
        return std::nullopt;
    }
}

api::NoteSourceLine NoteWriter::sourceLine(const TranscriptSegment& segment, const std::vector<MeetingSpeaker>& speakers) {
    api::NoteSourceLine line;
    line.clientId = core::ids::upper(segment.id);
    line.startMs = std::llround(segment.start * 1000.0);
    line.endMs = std::llround(segment.end * 1000.0);
    line.language = segment.language;
    line.text = segment.text;
    line.channel = segment.channel;
    if (segment.speakerKey(speakers) != SpeakerID::others().rawValue) line.speaker = segment.speakerName(speakers);
    return line;
}

// ---- Topic suggestions ----

QCoro::Task<std::vector<api::MeetingTag>> NoteWriter::suggestTags(StoredMeeting meeting) {
    if (notesBlocked() || !mayViewNotes() || !inCurrentOrganization(meeting.id)) throw NoteWriterRefusal(refusalMessage());
    const auto key = pendingKey();
    if (!key) throw NoteWriterRefusal(refusalMessage());
    QPointer<NoteWriter> self(this);
    const QUuid id = meeting.id;

    auto checking = assist_.refreshPolicyIfStale(Feature::notes);
    const bool allowed = co_await checking;
    if (!self) throw api::RequestCancelled();
    if (!allowed || !accountUnchanged(*key)) throw NoteWriterRefusal(refusalMessage());

    if (meeting.remoteId && library_.isCloudMeeting(id)) {
        auto generating = api::areaOf<api::WorkspaceClient>(&client_)->generateTags(*meeting.remoteId);
        auto tags = co_await generating;
        if (!self) throw api::RequestCancelled();
        // An answer that arrives after an account switch belongs to the previous account.
        if (!accountUnchanged(*key)) throw NoteWriterRefusal(refusalMessage());
        setTagProblem(id, std::nullopt);
        raiseTagRevision();
        co_return tags;
    }

    const MeetingTranscript transcript = library_.transcript(id);
    std::vector<api::NoteSourceLine> lines;
    for (const auto& segment : transcript.segments) lines.push_back(sourceLine(segment, transcript.speakers));
    auto suggesting = api::areaOf<api::NoteClient>(&client_)->suggestTopics(std::move(lines));
    const api::SuggestedTopics topics = co_await suggesting;
    if (!self) throw api::RequestCancelled();
    // An answer that arrives after an account switch belongs to the previous account.
    if (!accountUnchanged(*key)) throw NoteWriterRefusal(refusalMessage());
    library_.replaceGeneratedTags(topics.tags, id);
    setEmptyTopics(id, topics.status == QStringLiteral("empty"));
    std::vector<api::MeetingTag> answer;
    try {
        for (const auto& tag : library_.tags(id))
            answer.push_back({tag.id, tag.name,
                              tag.source == store::MeetingTag::Source::person ? api::MeetingTag::Source::person
                                                                               : api::MeetingTag::Source::generated});
    } catch (const std::exception& e) {
        qCWarning(lcNoteWriter) << "Could not read the tags of a meeting:" << e.what();
    }
    setTagProblem(id, std::nullopt);
    raiseTagRevision();
    co_return answer;
}

}  // namespace velto::notes::writer
