// Note templates, a meeting's stored note and its notebook, note previews, generation and
// writing, and the review and item edits of a stored note.
#include "api/NoteRecords.h"
#include "api/CoreStrings.h"
#include "api/NoteClient.h"
#include "core/Dates.h"
#include "core/SleepEnd.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <coroutine>

namespace velto::api {

using store::model::MeetingNote;
using store::model::NoteTemplateSummary;
using store::model::noteKindFromText;

namespace {
using ordered_json = nlohmann::ordered_json;

std::string noteText(const QString& text) { return text.toStdString(); }

MeetingNote::Kind requiredKind(const wire::json& value) {
    const QString kind = wire::required<QString>(value, "kind");
    const auto parsed = noteKindFromText(kind);
    if (!parsed) throw DecodingError("kind: unknown value " + kind.toStdString());
    return *parsed;
}

// The first `count` user-perceived characters (grapheme clusters) of the text.
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int n = 0; n < count; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text;
        end = next;
    }
    return text.left(end);
}
}  // namespace

MeetingNotebook MeetingNotebook::fromJson(const wire::json& value) {
    wire::requireObject(value, "notebook");
    return {wire::required<QString>(value, "text"), wire::required<int64_t>(value, "revision")};
}

nlohmann::ordered_json MeetingNotebook::toJson() const {
    nlohmann::ordered_json body;
    body["text"] = text.toStdString();
    body["revision"] = revision;
    return body;
}

NoteTemplateSummary decodeNoteTemplateSummary(const wire::json& value) {
    wire::requireObject(value, "template");
    NoteTemplateSummary summary;
    summary.id = wire::required<QString>(value, "id");
    summary.name = wire::required<QString>(value, "name");
    summary.icon = wire::required<QString>(value, "icon");
    summary.color = wire::required<QString>(value, "color");
    summary.slug = wire::optional<QString>(value, "slug");
    summary.deleted = wire::required<bool>(value, "deleted");
    return summary;
}

namespace {
struct TemplateMember {
    NoteTemplateSummary value;
    static TemplateMember fromJson(const wire::json& v) { return {decodeNoteTemplateSummary(v)}; }
};
}  // namespace

StoredNoteResponse::Evidence StoredNoteResponse::Evidence::fromJson(const wire::json& value) {
    wire::requireObject(value, "evidence");
    return {wire::required<QString>(value, "segment_id"), wire::optional<QString>(value, "client_id")};
}

StoredNoteResponse::Item StoredNoteResponse::Item::fromJson(const wire::json& value) {
    wire::requireObject(value, "item");
    Item item;
    item.id = wire::required<QString>(value, "id");
    item.kind = requiredKind(value);
    item.text = wire::required<QString>(value, "text");
    item.ownerName = wire::optional<QString>(value, "owner_name");
    item.dueAt = wire::optional<QDateTime>(value, "due_at");
    item.evidence = wire::optional<std::vector<Evidence>>(value, "evidence");
    item.completedAt = wire::optional<QDateTime>(value, "completed_at");
    item.section = wire::optional<QString>(value, "section");
    return item;
}

StoredNoteResponse StoredNoteResponse::fromJson(const wire::json& value) {
    wire::requireObject(value, "note");
    StoredNoteResponse note;
    note.generatedTitle = wire::optional<QString>(value, "generated_title");
    note.overview = wire::required<QString>(value, "overview");
    note.followUpMessage = wire::optional<QString>(value, "follow_up_message");
    note.modelId = wire::required<QString>(value, "model_id");
    note.generatedAt = wire::required<QDateTime>(value, "generated_at");
    note.reviewedAt = wire::optional<QDateTime>(value, "reviewed_at");
    note.editedAt = wire::optional<QDateTime>(value, "edited_at");
    note.items = wire::required<std::vector<Item>>(value, "items");
    if (auto summary = wire::optional<TemplateMember>(value, "template")) note.templateSummary = summary->value;
    return note;
}

MeetingNote StoredNoteResponse::meetingNote() const {
    MeetingNote note;
    note.overview = overview;
    note.followUpMessage = followUpMessage;
    note.modelId = modelId;
    note.generatedAt = generatedAt;
    note.reviewedAt = reviewedAt;
    note.editedAt = editedAt;
    note.templateSummary = templateSummary;
    note.generatedTitle = generatedTitle;
    note.items.reserve(items.size());
    for (const Item& stored : items) {
        MeetingNote::Item item;
        item.id = stored.id;
        item.kind = stored.kind;
        item.text = stored.text;
        item.ownerName = stored.ownerName;
        item.dueAt = stored.dueAt;
        item.completedAt = stored.completedAt;
        item.section = stored.section;
        if (stored.evidence)
            for (const Evidence& evidence : *stored.evidence) item.evidenceIds.push_back(evidence.clientId.value_or(evidence.segmentId));
        note.items.push_back(std::move(item));
    }
    return note;
}

QCoro::Task<MeetingNote> NoteClient::meetingNote(QString meetingId, std::shared_ptr<RequestCancel> cancel) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/note");
    auto request = send({.path = path, .cancel = std::move(cancel)});
    const QByteArray bytes = co_await request;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

QCoro::Task<std::optional<MeetingNote>> NoteClient::meetingNoteIfPresent(QString meetingId,
                                                                         std::shared_ptr<RequestCancel> cancel) {
    std::optional<MeetingNote> note;
    try {
        auto request = meetingNote(std::move(meetingId), std::move(cancel));
        note = co_await request;
    } catch (const APIError& error) {
        if (error.kind() != APIError::Kind::notFound) throw;
    }
    co_return note;
}

QCoro::Task<MeetingNote> NoteClient::completeNoteItem(QString meetingId, QString itemId, bool completed) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/note/items/") +
                         pathSegment(itemId);
    auto request = send({.path = path, .method = "PATCH", .body = CompleteItemBody{completed}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

SendRequest NoteClient::saveMeetingNotebookRequest(const QString& meetingId, const QString& text, int64_t revision) {
    return {.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/notebook"),
            .method = "PUT",
            .body = MeetingNotebook{text, revision}.toJson(),
            .timeout = notebookTimeoutSeconds};
}

QCoro::Task<MeetingNotebook> NoteClient::saveMeetingNotebook(QString meetingId, QString text, int64_t revision) {
    SendRequest request = saveMeetingNotebookRequest(meetingId, text, revision);
    const QString path = request.path;
    auto sent = send(std::move(request));
    const QByteArray bytes = co_await sent;
    co_return decodeData<MeetingNotebook>(bytes, path);
}

SendRequest NoteClient::meetingNotebookRequest(const QString& meetingId) {
    return {.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/notebook"),
            .timeout = notebookTimeoutSeconds};
}

QCoro::Task<MeetingNotebook> NoteClient::meetingNotebook(QString meetingId, std::shared_ptr<RequestCancel> cancel) {
    SendRequest request = meetingNotebookRequest(meetingId);
    request.cancel = std::move(cancel);
    const QString path = request.path;
    auto sent = send(std::move(request));
    const QByteArray bytes = co_await sent;
    co_return decodeData<MeetingNotebook>(bytes, path);
}

QCoro::Task<MeetingNotebook> NoteClient::syncMeetingNotebook(QString meetingId, QString localText, int64_t baseRevision,
                                                              QString baseText) {
    auto read = meetingNotebook(meetingId);
    MeetingNotebook current = co_await read;
    // Texts compare exactly: a trailing space or another letter case is a change.
    if (current.text == localText) co_return current;
    if (current.revision != baseRevision || current.text != baseText)
        throw APIError::server(409, CoreStrings::notebookConflict());
    auto saved = saveMeetingNotebook(std::move(meetingId), std::move(localText), baseRevision);
    MeetingNotebook result = co_await saved;
    co_return result;
}

// ---- Wire records of note writing, previews and item edits

QString dueDateString(const QDateTime& date) {
    const QDate day = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.isValid() ? day.year() : 0, day.isValid() ? day.month() : 0,
                             day.isValid() ? day.day() : 0);
}

ordered_json GenerateNoteBody::toJson() const {
    ordered_json out = ordered_json::object();
    if (templateId) out["template_id"] = noteText(*templateId);
    return out;
}

WriteNoteBody::Line WriteNoteBody::Line::from(const NoteSourceLine& line) {
    return {line.clientId, line.startMs, line.endMs, line.language, line.text, line.channel, line.speaker};
}

ordered_json WriteNoteBody::Line::toJson() const {
    ordered_json out;
    out["client_id"] = noteText(clientId);
    out["start_ms"] = startMs;
    if (endMs) out["end_ms"] = *endMs;
    if (language) out["language"] = noteText(*language);
    out["text"] = noteText(text);
    out["channel"] = noteText(rawText(channel));
    if (speaker) out["speaker"] = noteText(*speaker);
    return out;
}

ordered_json WriteNoteBody::toJson() const {
    ordered_json out;
    if (title) out["title"] = noteText(*title);
    if (notebook) out["notebook"] = noteText(*notebook);
    if (startedAt) out["started_at"] = noteText(*startedAt);
    out["personal_notes"] = ordered_json::array();
    for (const QString& note : personalNotes) out["personal_notes"].push_back(noteText(note));
    out["lines"] = ordered_json::array();
    for (const Line& line : lines) out["lines"].push_back(line.toJson());
    if (templateId) out["template_id"] = noteText(*templateId);
    return out;
}

ordered_json AddItemBody::toJson() const {
    ordered_json out;
    out["kind"] = noteText(rawText(kind));
    out["text"] = noteText(text);
    if (ownerName) out["owner_name"] = noteText(*ownerName);
    if (dueAt) out["due_at"] = noteText(*dueAt);
    if (section) out["section"] = noteText(*section);
    return out;
}

ordered_json OwnerDueBody::toJson() const {
    ordered_json out = ordered_json::object();
    if (owner) out["owner_name"] = *owner ? ordered_json(noteText(**owner)) : ordered_json(nullptr);
    if (dueAt) out["due_at"] = *dueAt ? ordered_json(noteText(dueDateString(**dueAt))) : ordered_json(nullptr);
    return out;
}

NotePreview::Item NotePreview::Item::fromJson(const wire::json& value) {
    wire::requireObject(value, "preview item");
    return {wire::required<QString>(value, "text"), wire::optional<QString>(value, "section")};
}

NotePreview NotePreview::fromJson(const wire::json& value) {
    wire::requireObject(value, "preview");
    return {wire::required<QString>(value, "overview"), wire::required<std::vector<Item>>(value, "items")};
}

WrittenNoteResponse::Item WrittenNoteResponse::Item::fromJson(const wire::json& value) {
    wire::requireObject(value, "item");
    Item item;
    item.kind = requiredKind(value);
    item.text = wire::required<QString>(value, "text");
    item.ownerName = wire::optional<QString>(value, "owner_name");
    item.dueAt = wire::optional<QDateTime>(value, "due_at");
    item.evidenceClientIds = wire::required<std::vector<QString>>(value, "evidence_client_ids");
    item.section = wire::optional<QString>(value, "section");
    return item;
}

WrittenNoteResponse WrittenNoteResponse::fromJson(const wire::json& value) {
    wire::requireObject(value, "note");
    WrittenNoteResponse note;
    note.generatedTitle = wire::optional<QString>(value, "generated_title");
    note.overview = wire::required<QString>(value, "overview");
    note.followUpMessage = wire::optional<QString>(value, "follow_up_message");
    note.modelId = wire::required<QString>(value, "model_id");
    note.generatedAt = wire::required<QDateTime>(value, "generated_at");
    note.items = wire::required<std::vector<Item>>(value, "items");
    note.tags = wire::optional<std::vector<QString>>(value, "tags");
    if (auto summary = wire::optional<TemplateMember>(value, "template")) note.templateSummary = summary->value;
    note.tagsStatus = wire::optional<QString>(value, "tags_status");
    note.tagsError = wire::optional<QString>(value, "tags_error");
    note.language = wire::optional<QString>(value, "language");
    return note;
}

MeetingNote WrittenNoteResponse::meetingNote() const {
    MeetingNote note;
    note.overview = overview;
    note.followUpMessage = followUpMessage;
    note.modelId = modelId;
    note.generatedAt = generatedAt;
    note.templateSummary = templateSummary;
    note.suggestedTags = tags.value_or(std::vector<QString>{});
    note.tagsStatus = tagsStatus;
    note.tagsError = tagsError;
    note.language = language;
    note.generatedTitle = generatedTitle;
    note.items.reserve(items.size());
    for (const Item& written : items) {
        MeetingNote::Item item;
        item.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        item.kind = written.kind;
        item.text = written.text;
        item.ownerName = written.ownerName;
        item.dueAt = written.dueAt;
        item.evidenceIds = written.evidenceClientIds;
        item.section = written.section;
        note.items.push_back(std::move(item));
    }
    return note;
}

SuggestedTopics SuggestedTopics::fromJson(const wire::json& value) {
    wire::requireObject(value, "topics");
    return {wire::required<std::vector<QString>>(value, "tags"), wire::required<QString>(value, "status")};
}

NoteWriteStreamLine NoteWriteStreamLine::decode(const QByteArray& line) {
    const wire::json value = wire::parse(line);
    wire::requireObject(value, "stream line");
    NoteWriteStreamLine out;
    out.hasPreview = wire::member(value, "preview") != nullptr;
    out.preview = wire::optional<NotePreview>(value, "preview");
    out.note = wire::optional<WrittenNoteResponse>(value, "note");
    out.error = wire::optional<QString>(value, "error");
    return out;
}

NoteWriteProgress NoteWriteProgress::fromStage(const MeetingStage* stage) {
    if (!stage) return writing();
    switch (stage->status) {
        case MeetingStage::Status::pending: return writing();
        case MeetingStage::Status::running: return stage->isWritingDraft() ? checkingDraft() : writing();
        case MeetingStage::Status::ready: return ready();
        case MeetingStage::Status::failed: return failed(stage->error);
    }
    return writing();
}

// ---- Note templates

QCoro::Task<std::vector<NoteTemplate>> NoteClient::noteTemplates() {
    const QString path = QStringLiteral("note-templates");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<NoteTemplate>>(bytes, path);
}

QCoro::Task<NoteTemplate> NoteClient::createNoteTemplate(NoteTemplateDraft draft) {
    const QString path = QStringLiteral("note-templates");
    auto request = send({.path = path, .method = "POST", .body = draft.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<NoteTemplate>(bytes, path);
}

QCoro::Task<NoteTemplate> NoteClient::updateNoteTemplate(QString templateId, NoteTemplateDraft draft) {
    const QString path = QStringLiteral("note-templates/") + pathSegment(templateId);
    auto request = send({.path = path, .method = "PATCH", .body = draft.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<NoteTemplate>(bytes, path);
}

QCoro::Task<void> NoteClient::deleteNoteTemplate(QString templateId) {
    auto request = send({.path = QStringLiteral("note-templates/") + pathSegment(templateId), .method = "DELETE"});
    co_await request;
}

QCoro::Task<NoteTemplate> NoteClient::duplicateNoteTemplate(QString templateId) {
    const QString path = QStringLiteral("note-templates/") + pathSegment(templateId) + QStringLiteral("/duplicate");
    auto request = send({.path = path, .method = "POST"});
    const QByteArray bytes = co_await request;
    co_return decodeData<NoteTemplate>(bytes, path);
}

// ---- Previews and generation

QCoro::Task<std::optional<NotePreview>> NoteClient::notePreview(QString meetingId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/note/preview");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::optional<NotePreview>>(bytes, path);
}

namespace {
// One wait that ends at the first of two events: the clock's sleep, or the caller's stop.
struct PauseState {
    std::coroutine_handle<> waiter;
    bool done = false;
    bool sleepEnded = false;  // the quit ended the sleep: the wait ends the same way
    void fire() {
        if (done) return;
        done = true;
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
    struct Awaiter {
        PauseState* state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        void await_resume() const {
            if (state->sleepEnded) throw core::SleepEnded{};
        }
    };
};

// Runs detached: it outlives a wait that the stop ended, and then only marks a state no one waits on.
QCoro::Task<void> sleepThenFire(core::Clock& clock, std::chrono::milliseconds duration, std::shared_ptr<PauseState> state) {
    try {
        co_await clock.sleep(duration);
    } catch (const core::SleepEnded&) {
        if (!state->done) state->sleepEnded = true;
    }
    state->fire();
}
}  // namespace

QCoro::Task<bool> ServiceConnection::pauseUnlessStopped(core::Clock& clock, std::chrono::milliseconds duration,
                                                  std::shared_ptr<RequestCancel> stop) {
    if (stop && stop->cancelled()) co_return false;
    auto state = std::make_shared<PauseState>();
    { auto detached = sleepThenFire(clock, duration, state); }
    if (stop) {
        // Resumed from the event loop, never inside the caller's cancel().
        stop->abort_ = [weak = std::weak_ptr<PauseState>(state)] {
            auto wake = [weak] {
                if (auto s = weak.lock()) s->fire();
            };
            if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, wake, Qt::QueuedConnection);
            else wake();
        };
    }
    PauseState::Awaiter resumed{state.get()};
    co_await resumed;
    if (stop) stop->abort_ = nullptr;
    co_return !(stop && stop->cancelled());
}

QCoro::Task<void> NoteClient::streamNotePreview(QString meetingId, NotePreviewHandler onPreview, std::shared_ptr<RequestCancel> stop,
                                                 core::Clock& clock) {
    const auto requests = requests_;
    const auto stopped = [&] { return requests->clientGone() || (stop && stop->cancelled()); };
    QString path;
    try {
        path = meetingPath(meetingId) + QStringLiteral("/note/preview");
    } catch (const APIError&) {
        co_return;  // an id no path can carry: neither the stream nor the preview exists
    }
    bool polling = false;
    for (;;) {
        if (stopped()) co_return;
        bool end = false;
        try {
            if (!polling) {
                auto streamed = stream({.path = path + QStringLiteral("/stream"), .cancel = stop},
                                       [&](QByteArray bytes) -> QCoro::Task<void> {
                                           if (stopped()) co_return;
                                           std::optional<NoteWriteStreamLine> line;
                                           try {
                                               line = NoteWriteStreamLine::decode(bytes);
                                           } catch (const std::exception&) {
                                               co_return;
                                           }
                                           if (!line->hasPreview) co_return;
                                           auto shown = onPreview(std::move(line->preview));
                                           co_await shown;
                                       });
                co_await streamed;
            } else {
                auto sent = send({.path = path, .cancel = stop});
                const QByteArray bytes = co_await sent;
                auto preview = decodeData<std::optional<NotePreview>>(bytes, path);
                if (stopped()) co_return;
                auto shown = onPreview(std::move(preview));
                co_await shown;
            }
        } catch (const RequestCancelled&) {
            end = true;
        } catch (const APIError& error) {
            const auto kind = error.kind();
            if (kind == APIError::Kind::unauthorized || kind == APIError::Kind::forbidden) end = true;
            else if (kind == APIError::Kind::notFound) {
                if (polling) end = true;
                polling = true;
            }
        } catch (...) {
            // Retried after the wait, in the same mode.
        }
        if (end || stopped()) co_return;
        auto paused = pauseUnlessStopped(clock, notePollInterval, stop);
        if (!co_await paused || requests->clientGone()) co_return;
    }
}

QCoro::Task<MeetingNote> NoteClient::generateNote(QString meetingId, std::optional<QString> templateId) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/note/generate");
    auto request = send({.path = path, .method = "POST", .body = GenerateNoteBody{std::move(templateId)}.toJson(),
                         .timeout = noteGenerationTimeout});
    const QByteArray bytes = co_await request;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

QCoro::Task<void> NoteClient::startNoteGeneration(QString meetingId, std::optional<QString> templateId) {
    auto request = send({.path = meetingPath(meetingId) + QStringLiteral("/note/generate/start"),
                         .method = "POST",
                         .body = GenerateNoteBody{std::move(templateId)}.toJson()});
    co_await request;
}

// ---- Note writing

WriteNoteBody NoteClient::writeNoteBody(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                         const std::vector<NoteSourceLine>& lines, const std::vector<QString>& personalNotes,
                                         std::optional<QString> notebook, std::optional<QString> templateId) {
    WriteNoteBody body;
    body.title = std::move(title);
    body.notebook = std::move(notebook);
    if (startedAt) body.startedAt = QString::fromStdString(core::dates::formatInternetDateTimeWhole(*startedAt));
    const size_t kept = std::min(personalNotes.size(), maxPersonalNotes);
    for (size_t i = 0; i < kept; ++i) body.personalNotes.push_back(firstCharacters(personalNotes[i], maxPersonalNoteCharacters));
    body.lines.reserve(lines.size());
    for (const NoteSourceLine& line : lines) body.lines.push_back(WriteNoteBody::Line::from(line));
    body.templateId = std::move(templateId);
    return body;
}

QCoro::Task<MeetingNote> NoteClient::writeNote(std::optional<QString> title, std::optional<QDateTime> startedAt,
                                                std::vector<NoteSourceLine> lines, std::vector<QString> personalNotes,
                                                std::optional<QString> notebook, std::optional<QString> templateId,
                                                NotePreviewHandler progress) {
    const ordered_json body =
        writeNoteBody(std::move(title), startedAt, lines, personalNotes, std::move(notebook), std::move(templateId)).toJson();
    if (progress) {
        const QString streamPath = QStringLiteral("notes/write/stream");
        std::optional<MeetingNote> note;
        std::optional<QString> error;
        bool notOffered = false;
        try {
            auto streamed = stream({.path = streamPath, .method = "POST", .body = body, .timeout = noteGenerationTimeout},
                                   [&](QByteArray bytes) -> QCoro::Task<void> {
                                       std::optional<NoteWriteStreamLine> line;
                                       try {
                                           line = NoteWriteStreamLine::decode(bytes);
                                       } catch (const std::exception&) {
                                           co_return;
                                       }
                                       if (line->hasPreview) {
                                           auto shown = progress(line->preview);
                                           co_await shown;
                                       }
                                       if (line->note) note = line->note->meetingNote();
                                       if (line->error) error = line->error;
                                   });
            co_await streamed;
        } catch (const APIError& failure) {
            if (failure.kind() != APIError::Kind::notFound) throw;
            notOffered = true;
        }
        if (!notOffered) {
            if (error) throw APIError::server(503, *error);
            if (note) co_return *note;
            throw unexpectedResponse(streamPath);
        }
    }
    const QString path = QStringLiteral("notes/write");
    auto request = send({.path = path, .method = "POST", .body = body, .timeout = noteGenerationTimeout});
    const QByteArray bytes = co_await request;
    co_return decodeData<WrittenNoteResponse>(bytes, path).meetingNote();
}

QCoro::Task<SuggestedTopics> NoteClient::suggestTopics(std::vector<NoteSourceLine> lines) {
    const QString path = QStringLiteral("notes/tags");
    WriteNoteBody body;
    for (const NoteSourceLine& line : lines) body.lines.push_back(WriteNoteBody::Line::from(line));
    auto request = send({.path = path, .method = "POST", .body = body.toJson(), .timeout = noteGenerationTimeout});
    const QByteArray bytes = co_await request;
    co_return decodeData<SuggestedTopics>(bytes, path);
}

// ---- Review and item edits

QCoro::Task<MeetingNote> NoteClient::storedNoteCall(SendRequest request) {
    const QString path = request.path;
    auto sent = send(std::move(request));
    const QByteArray bytes = co_await sent;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

namespace {
QString itemPath(const QString& meetingId, const QString& itemId) {
    return ServiceConnection::meetingPath(meetingId) + QStringLiteral("/note/items/") + ServiceConnection::pathSegment(itemId);
}
}  // namespace

QCoro::Task<MeetingNote> NoteClient::reviewNote(QString meetingId) {
    auto call = storedNoteCall({.path = meetingPath(meetingId) + QStringLiteral("/note/review"), .method = "POST"});
    co_return co_await call;
}

QCoro::Task<MeetingNote> NoteClient::updateNoteOverview(QString meetingId, QString overview) {
    auto call = storedNoteCall({.path = meetingPath(meetingId) + QStringLiteral("/note"),
                           .method = "PATCH",
                           .body = OverviewBody{std::move(overview)}.toJson()});
    co_return co_await call;
}

QCoro::Task<MeetingNote> NoteClient::addNoteItem(QString meetingId, MeetingNote::Kind kind, QString text,
                                                  std::optional<QString> ownerName, std::optional<QDateTime> dueAt,
                                                  std::optional<QString> section) {
    AddItemBody body{kind, std::move(text), std::move(ownerName), std::nullopt, std::move(section)};
    if (dueAt) body.dueAt = dueDateString(*dueAt);
    auto call = storedNoteCall({.path = meetingPath(meetingId) + QStringLiteral("/note/items"), .method = "POST", .body = body.toJson()});
    co_return co_await call;
}

QCoro::Task<MeetingNote> NoteClient::editNoteItem(QString meetingId, QString itemId, QString text) {
    auto call = storedNoteCall({.path = itemPath(meetingId, itemId), .method = "PATCH", .body = EditItemBody{std::move(text)}.toJson()});
    co_return co_await call;
}

QCoro::Task<MeetingNote> NoteClient::setNoteItemOwnerAndDue(QString meetingId, QString itemId,
                                                             std::optional<std::optional<QString>> owner,
                                                             std::optional<std::optional<QDateTime>> dueAt) {
    auto call = storedNoteCall(
        {.path = itemPath(meetingId, itemId), .method = "PATCH", .body = OwnerDueBody{std::move(owner), std::move(dueAt)}.toJson()});
    co_return co_await call;
}

QCoro::Task<MeetingNote> NoteClient::deleteNoteItem(QString meetingId, QString itemId) {
    auto call = storedNoteCall({.path = itemPath(meetingId, itemId), .method = "DELETE"});
    co_return co_await call;
}

}  // namespace velto::api
