// A meeting's stored note and the save of its notebook.
#include "api/NoteRecords.h"
#include "api/CoreStrings.h"
#include "api/VeltoClient.h"

namespace velto::api {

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
    const QString kind = wire::required<QString>(value, "kind");
    const auto parsed = noteKindFromText(kind);
    if (!parsed) throw DecodingError("kind: unknown value " + kind.toStdString());
    item.kind = *parsed;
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

QCoro::Task<MeetingNote> VeltoClient::meetingNote(QString meetingId) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/note");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

QCoro::Task<std::optional<MeetingNote>> VeltoClient::meetingNoteIfPresent(QString meetingId) {
    std::optional<MeetingNote> note;
    try {
        auto request = meetingNote(std::move(meetingId));
        note = co_await request;
    } catch (const APIError& error) {
        if (error.kind() != APIError::Kind::notFound) throw;
    }
    co_return note;
}

QCoro::Task<MeetingNote> VeltoClient::completeNoteItem(QString meetingId, QString itemId, bool completed) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/note/items/") +
                         pathSegment(itemId);
    nlohmann::ordered_json body;
    body["completed"] = completed;
    auto request = send({.path = path, .method = "PATCH", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<StoredNoteResponse>(bytes, path).meetingNote();
}

SendRequest VeltoClient::saveMeetingNotebookRequest(const QString& meetingId, const QString& text, int64_t revision) {
    return {.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/notebook"),
            .method = "PUT",
            .body = MeetingNotebook{text, revision}.toJson(),
            .timeout = notebookTimeoutSeconds};
}

QCoro::Task<MeetingNotebook> VeltoClient::saveMeetingNotebook(QString meetingId, QString text, int64_t revision) {
    SendRequest request = saveMeetingNotebookRequest(meetingId, text, revision);
    const QString path = request.path;
    auto sent = send(std::move(request));
    const QByteArray bytes = co_await sent;
    co_return decodeData<MeetingNotebook>(bytes, path);
}

SendRequest VeltoClient::meetingNotebookRequest(const QString& meetingId) {
    return {.path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/notebook"),
            .timeout = notebookTimeoutSeconds};
}

QCoro::Task<MeetingNotebook> VeltoClient::meetingNotebook(QString meetingId) {
    SendRequest request = meetingNotebookRequest(meetingId);
    const QString path = request.path;
    auto sent = send(std::move(request));
    const QByteArray bytes = co_await sent;
    co_return decodeData<MeetingNotebook>(bytes, path);
}

QCoro::Task<MeetingNotebook> VeltoClient::syncMeetingNotebook(QString meetingId, QString localText, int64_t baseRevision,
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

}  // namespace velto::api
