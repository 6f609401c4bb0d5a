// Reading and writing the Ask records, the line rules of the two answer streams and the e-mail
// compose addresses.
#include "api/AskRecords.h"

#include "api/APIError.h"
#include "core/Dates.h"
#include "core/Strings.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

namespace velto::api {

namespace {

using wire::json;

template <class T>
std::vector<T> askListOrEmpty(const json& object, std::string_view key) {
    return wire::optional<std::vector<T>>(object, key).value_or(std::vector<T>{});
}

// A Boolean that never fails: anything but true or false gives false.
bool askSoftBool(const json& object, std::string_view key) { return wire::lenient<bool>(object, key).value_or(false); }

// An AskScope member: missing or null gives AskScope::all(), anything else must read.
AskScope askScopeOrAll(const json& object, std::string_view key) {
    return wire::optional<AskScope>(object, key).value_or(AskScope::all());
}

nlohmann::ordered_json askTextArray(const std::vector<QString>& list) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& item : list) array.push_back(item.toStdString());
    return array;
}

}  // namespace

// ---- Answering models ----

AskModelUsed AskModelUsed::fromJson(const json& value) {
    wire::requireObject(value, "model");
    return {wire::optional<QString>(value, "model_used"), wire::optional<QString>(value, "model_label"),
            wire::optional<QString>(value, "model_requested"), wire::optional<QString>(value, "fallback_reason"),
            wire::optional<QString>(value, "fallback_message")};
}

QString rawValue(AskModel::Provider provider) {
    switch (provider) {
    case AskModel::Provider::anthropic: return QStringLiteral("anthropic");
    case AskModel::Provider::openai: return QStringLiteral("openai");
    case AskModel::Provider::google: return QStringLiteral("google");
    case AskModel::Provider::other: return QStringLiteral("other");
    }
    return {};
}

AskModel AskModel::fromJson(const json& value) {
    wire::requireObject(value, "model");
    AskModel model;
    model.id = wire::required<QString>(value, "id");
    model.label = wire::optional<QString>(value, "label").value_or(model.id);
    const auto provider = wire::optional<QString>(value, "provider");
    for (auto candidate : {Provider::anthropic, Provider::openai, Provider::google, Provider::other})
        if (provider && *provider == rawValue(candidate)) model.provider = candidate;
    model.providerLabel = wire::optional<QString>(value, "provider_label").value_or(provider.value_or(QString()));
    model.isDefault = wire::optional<bool>(value, "is_default").value_or(false);
    model.available = wire::optional<bool>(value, "available").value_or(false);
    model.reason = wire::optional<QString>(value, "reason");
    model.message = wire::optional<QString>(value, "message");
    return model;
}

std::optional<AskModel> AskModelMenu::model(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    for (const auto& candidate : models)
        if (candidate.id == *id) return candidate;
    return std::nullopt;
}

AskModelMenu AskModelMenu::fromJson(const json& value) {
    wire::requireObject(value, "model menu");
    AskModelMenu menu;
    menu.models = askListOrEmpty<AskModel>(value, "models");
    if (auto given = wire::optional<QString>(value, "default_model")) {
        menu.defaultModel = *given;
    } else {
        for (const auto& model : menu.models)
            if (model.isDefault) {
                menu.defaultModel = model.id;
                break;
            }
    }
    menu.selectedModel = wire::optional<QString>(value, "selected_model").value_or(menu.defaultModel);
    menu.preferredModel = wire::optional<QString>(value, "preferred_model");
    return menu;
}

// ---- Files sent with a question ----

QString rawValue(AskAttachment::Kind kind) {
    switch (kind) {
    case AskAttachment::Kind::image: return QStringLiteral("image");
    case AskAttachment::Kind::pdf: return QStringLiteral("pdf");
    case AskAttachment::Kind::text: return QStringLiteral("text");
    case AskAttachment::Kind::other: return QStringLiteral("other");
    }
    return {};
}

const std::vector<QString>& AskAttachment::allowedExtensions() {
    static const std::vector<QString> extensions{
        QStringLiteral("png"), QStringLiteral("jpg"),      QStringLiteral("jpeg"), QStringLiteral("webp"),
        QStringLiteral("gif"), QStringLiteral("pdf"),      QStringLiteral("txt"),  QStringLiteral("md"),
        QStringLiteral("markdown"), QStringLiteral("csv"), QStringLiteral("docx"), QStringLiteral("xlsx")};
    return extensions;
}

QString AskAttachment::mimeType(const QString& fileName) {
    const QString octetStream = QStringLiteral("application/octet-stream");
    const QString last = QFileInfo(fileName).fileName();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : last.mid(dot + 1);
    if (extension.isEmpty()) return octetStream;
    static const QMimeDatabase database;
    // Looked up by the extension alone, so a name's other parts never pick the type.
    const auto candidates = database.mimeTypesForFileName(QStringLiteral("file.") + extension);
    for (const auto& type : candidates)
        if (type.isValid() && !type.name().isEmpty()) return type.name();
    return octetStream;
}

AskAttachment AskAttachment::fromJson(const json& value) {
    wire::requireObject(value, "attachment");
    AskAttachment attachment;
    attachment.id = wire::required<QString>(value, "id");
    attachment.name = wire::optional<QString>(value, "name").value_or(QString());
    attachment.type = wire::optional<QString>(value, "type").value_or(QString());
    if (auto kind = wire::lenient<QString>(value, "kind"))
        for (auto candidate : {Kind::image, Kind::pdf, Kind::text, Kind::other})
            if (*kind == rawValue(candidate)) attachment.kind = candidate;
    attachment.sizeBytes = wire::optional<int64_t>(value, "size_bytes").value_or(0);
    attachment.pageCount = wire::optional<int64_t>(value, "page_count");
    attachment.width = wire::optional<int64_t>(value, "width");
    attachment.height = wire::optional<int64_t>(value, "height");
    if (auto preview = wire::lenient<QString>(value, "preview_url")) {
        const QUrl url(*preview, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty()) attachment.previewUrl = url;
    }
    attachment.createdAt = wire::optional<QDateTime>(value, "created_at");
    attachment.sentAt = wire::optional<QDateTime>(value, "sent_at");
    attachment.removed = wire::optional<bool>(value, "removed").value_or(false);
    attachment.removedAt = wire::optional<QDateTime>(value, "removed_at");
    return attachment;
}

AskAttachmentLink AskAttachmentLink::fromJson(const json& value) {
    wire::requireObject(value, "link");
    const QString text = wire::required<QString>(value, "url");
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) throw DecodingError("Bad url");
    return {url, wire::required<QDateTime>(value, "expires_at")};
}

// ---- Proposed actions ----

QString rawValue(AssistAction::Kind kind) {
    switch (kind) {
    case AssistAction::Kind::email: return QStringLiteral("email");
    case AssistAction::Kind::slackMessage: return QStringLiteral("slack_message");
    case AssistAction::Kind::document: return QStringLiteral("document");
    case AssistAction::Kind::meetingNotes: return QStringLiteral("meeting_notes");
    }
    return {};
}

AssistAction::AssistAction(Kind kind, std::vector<QString> to, std::optional<QString> subject, std::optional<QString> body,
                           std::optional<QString> text, std::optional<QString> meetingId, std::optional<QString> destination)
    : rawKind(rawValue(kind)),
      to(std::move(to)),
      subject(std::move(subject)),
      body(std::move(body)),
      text(std::move(text)),
      meetingId(std::move(meetingId)),
      destination(std::move(destination)) {}

std::optional<AssistAction::Kind> AssistAction::kind() const {
    for (auto candidate : {Kind::email, Kind::slackMessage, Kind::document, Kind::meetingNotes})
        if (rawKind == rawValue(candidate)) return candidate;
    return std::nullopt;
}

AssistAction AssistAction::fromJson(const json& value) {
    wire::requireObject(value, "action");
    AssistAction action;
    action.rawKind = wire::required<QString>(value, "kind");
    action.to = askListOrEmpty<QString>(value, "to");
    action.subject = wire::optional<QString>(value, "subject");
    action.body = wire::optional<QString>(value, "body");
    action.text = wire::optional<QString>(value, "text");
    action.meetingId = wire::optional<QString>(value, "meeting_id");
    action.destination = wire::optional<QString>(value, "destination");
    return action;
}

// ---- Chats and turns ----

const AskScope& AskScope::all() {
    static const AskScope everything;
    return everything;
}

AskScope AskScope::folder(const QString& folderId) { return {{folderId}, {}, {}, {}}; }

AskScope AskScope::meeting(const QString& meetingId) { return {{}, {meetingId}, {}, {}}; }

AskScope AskScope::fromJson(const json& value) {
    wire::requireObject(value, "scope");
    return {askListOrEmpty<QString>(value, "folder_ids"), askListOrEmpty<QString>(value, "meeting_ids"),
            wire::optional<QDateTime>(value, "since"), wire::optional<QDateTime>(value, "until")};
}

nlohmann::ordered_json AskScope::toJson() const {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["folder_ids"] = askTextArray(folderIds);
    body["meeting_ids"] = askTextArray(meetingIds);
    if (since) body["since"] = core::dates::formatInternetDateTimeWhole(*since);
    if (until) body["until"] = core::dates::formatInternetDateTimeWhole(*until);
    return body;
}

size_t qHash(const AskScope& scope, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    for (const auto& id : scope.folderIds) seed = combine(seed, id);
    seed = combine(seed, scope.folderIds.size());
    for (const auto& id : scope.meetingIds) seed = combine(seed, id);
    seed = combine(seed, scope.meetingIds.size());
    seed = combine(seed, scope.since ? scope.since->toMSecsSinceEpoch() : qint64(-1));
    seed = combine(seed, scope.since.has_value());
    seed = combine(seed, scope.until ? scope.until->toMSecsSinceEpoch() : qint64(-1));
    seed = combine(seed, scope.until.has_value());
    return seed;
}

QString rawValue(AskCitation::Kind kind) {
    switch (kind) {
    case AskCitation::Kind::noteOverview: return QStringLiteral("note_overview");
    case AskCitation::Kind::noteItem: return QStringLiteral("note_item");
    case AskCitation::Kind::transcript: return QStringLiteral("transcript");
    }
    return {};
}

std::optional<AskCitation::Kind> askCitationKindFromRaw(const QString& text) {
    for (auto kind : {AskCitation::Kind::noteOverview, AskCitation::Kind::noteItem, AskCitation::Kind::transcript})
        if (text == rawValue(kind)) return kind;
    return std::nullopt;
}

QString AskCitation::displayTitle(const QString& untitled) const { return meetingUntitled ? untitled : meetingTitle; }

AskCitation AskCitation::fromJson(const json& value) {
    wire::requireObject(value, "citation");
    AskCitation citation;
    citation.number = wire::required<int64_t>(value, "number");
    if (auto kind = wire::lenient<QString>(value, "kind"))
        citation.kind = askCitationKindFromRaw(*kind).value_or(Kind::noteItem);
    citation.meetingId = wire::required<QString>(value, "meeting_id");
    citation.meetingTitle = wire::required<QString>(value, "meeting_title");
    citation.meetingUntitled = askSoftBool(value, "meeting_untitled");
    citation.meetingStartedAt = wire::required<QDateTime>(value, "meeting_started_at");
    citation.segmentId = wire::optional<QString>(value, "segment_id");
    citation.startMs = wire::optional<int64_t>(value, "start_ms");
    citation.text = wire::required<QString>(value, "text");
    return citation;
}

AskCoverage AskCoverage::fromJson(const json& value) {
    wire::requireObject(value, "coverage");
    return {wire::required<int64_t>(value, "searched"), wire::required<int64_t>(value, "with_notes"),
            wire::required<int64_t>(value, "processing"), wire::required<int64_t>(value, "supporting"),
            wire::required<bool>(value, "truncated")};
}

QString rawValue(AskTurn::Status status) {
    switch (status) {
    case AskTurn::Status::answering: return QStringLiteral("answering");
    case AskTurn::Status::answered: return QStringLiteral("answered");
    case AskTurn::Status::failed: return QStringLiteral("failed");
    }
    return {};
}

std::optional<AskTurn::Status> askTurnStatusFromRaw(const QString& text) {
    for (auto status : {AskTurn::Status::answering, AskTurn::Status::answered, AskTurn::Status::failed})
        if (text == rawValue(status)) return status;
    return std::nullopt;
}

AskTurn AskTurn::fromJson(const json& value) {
    wire::requireObject(value, "turn");
    AskTurn turn;
    turn.id = wire::required<QString>(value, "id");
    turn.question = wire::required<QString>(value, "question");
    turn.answer = wire::optional<QString>(value, "answer");
    const QString status = wire::required<QString>(value, "status");
    const auto parsed = askTurnStatusFromRaw(status);
    if (!parsed) throw DecodingError("status: unknown value " + status.toStdString());
    turn.status = *parsed;
    turn.error = wire::optional<QString>(value, "error");
    turn.citations = askListOrEmpty<AskCitation>(value, "citations");
    turn.coverage = wire::required<AskCoverage>(value, "coverage");
    turn.scopeSnapshot = askScopeOrAll(value, "scope_snapshot");
    turn.actions = askListOrEmpty<AssistAction>(value, "actions");
    turn.attachments = askListOrEmpty<AskAttachment>(value, "attachments");
    turn.model = AskModelUsed::fromJson(value);
    turn.createdAt = wire::required<QDateTime>(value, "created_at");
    return turn;
}

AskChat AskChat::fromJson(const json& value) {
    wire::requireObject(value, "chat");
    AskChat chat;
    chat.id = wire::required<QString>(value, "id");
    chat.title = wire::required<QString>(value, "title");
    chat.scope = askScopeOrAll(value, "scope");
    chat.model = wire::optional<QString>(value, "model");
    chat.createdAt = wire::required<QDateTime>(value, "created_at");
    chat.lastTurnAt = wire::optional<QDateTime>(value, "last_turn_at");
    chat.turns = askListOrEmpty<AskTurn>(value, "turns");
    return chat;
}

PrepareResult::Meeting PrepareResult::Meeting::fromJson(const json& value) {
    wire::requireObject(value, "previous meeting");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "title"), askSoftBool(value, "untitled"),
            wire::required<QDateTime>(value, "started_at")};
}

PrepareResult::Folder PrepareResult::Folder::fromJson(const json& value) {
    wire::requireObject(value, "folder");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "name")};
}

PrepareResult PrepareResult::fromJson(const json& value) {
    wire::requireObject(value, "preparation");
    return {wire::optional<Meeting>(value, "previous_meeting"), wire::optional<Folder>(value, "folder"),
            wire::optional<AskScope>(value, "scope"), wire::optional<QString>(value, "question"),
            wire::optional<QString>(value, "unavailable")};
}

QString rawValue(AskMeetingContext::Intent intent) {
    switch (intent) {
    case AskMeetingContext::Intent::automatic: return QStringLiteral("auto");
    case AskMeetingContext::Intent::summary: return QStringLiteral("summary");
    case AskMeetingContext::Intent::answerLastQuestion: return QStringLiteral("answer_last_question");
    case AskMeetingContext::Intent::suggestFollowUp: return QStringLiteral("suggest_follow_up");
    }
    return {};
}

std::optional<QString> AskMeetingContext::legacyQuestion(Intent intent) {
    switch (intent) {
    case Intent::answerLastQuestion: return core::strings::coreText("core.ask.legacy.answer_last_question");
    case Intent::suggestFollowUp: return core::strings::coreText("core.ask.legacy.suggest_follow_up");
    case Intent::automatic:
    case Intent::summary: return std::nullopt;
    }
    return std::nullopt;
}

// ---- Request bodies ----

nlohmann::ordered_json TurnBody::toJson() const {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["question"] = question.toStdString();
    body["time_zone"] = timeZone.toStdString();
    if (activeMeetingId) body["active_meeting_id"] = activeMeetingId->toStdString();
    if (contextMeetingId) body["context_meeting_id"] = contextMeetingId->toStdString();
    if (meetingIntent) body["meeting_intent"] = meetingIntent->toStdString();
    if (model) body["model"] = model->toStdString();
    if (attachmentIds && !attachmentIds->empty()) body["attachment_ids"] = askTextArray(*attachmentIds);
    return body;
}

nlohmann::ordered_json ScopeBody::toJson() const {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["scope"] = scope.toJson();
    if (model) body["model"] = model->toStdString();
    return body;
}

// ---- The turn stream ----

AskStreamLine AskStreamLine::fromJson(const json& value) {
    wire::requireObject(value, "stream line");
    return {wire::optional<AskModelUsed>(value, "model"), wire::optional<QString>(value, "delta"),
            wire::optional<AskTurn>(value, "turn"), wire::optional<QString>(value, "error")};
}

AskTurn StreamedTurn::result() {
    std::lock_guard guard(lock);
    if (failure) throw APIError::server(500, *failure);
    if (turn) return *turn;
    throw APIError::network(core::strings::coreText("core.api.error.answer_cut_off"));
}

void applyAskStreamLine(const QByteArray& line, const AskModelHandler& onModel, const AskDeltaHandler& onDelta,
                        StreamedTurn& collector) {
    std::optional<AskStreamLine> read;
    try {
        read = wire::decode<AskStreamLine>(wire::parse(line));
    } catch (...) {
        return;
    }
    if (read->model && onModel) onModel(*read->model);
    if (read->delta && onDelta) onDelta(*read->delta);
    if (read->error) {
        std::lock_guard guard(collector.lock);
        collector.failure = read->error;
    }
    if (read->turn) {
        std::lock_guard guard(collector.lock);
        collector.turn = std::move(read->turn);
    }
}

std::optional<QString> legacyIntentRetryQuestion(const std::exception_ptr& failure,
                                                 const std::optional<AskMeetingContext>& context) {
    if (!context || !failure) return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.kind() != APIError::Kind::server || error.status() != 400) return std::nullopt;
        if (error.message() != QString::fromLatin1(kLegacyIntentRefusal)) return std::nullopt;
        return AskMeetingContext::legacyQuestion(context->intent);
    } catch (...) {
        return std::nullopt;
    }
}

TurnBody legacyIntentRetryBody(TurnBody first, const QString& legacyQuestion) {
    first.question = legacyQuestion;
    first.meetingIntent = rawValue(AskMeetingContext::Intent::summary);
    first.attachmentIds.reset();
    return first;
}

// ---- One meeting's assist answers ----

QString rawValue(AssistAnswer::Source::Kind kind) {
    switch (kind) {
    case AssistAnswer::Source::Kind::document: return QStringLiteral("document");
    case AssistAnswer::Source::Kind::meetingNote: return QStringLiteral("meeting_note");
    case AssistAnswer::Source::Kind::meetingTranscript: return QStringLiteral("meeting_transcript");
    }
    return {};
}

AssistAnswer::Citation AssistAnswer::Citation::fromJson(const json& value) {
    wire::requireObject(value, "citation");
    return {wire::required<QString>(value, "segment_id"), wire::required<int64_t>(value, "start_ms"),
            wire::required<QString>(value, "text")};
}

AssistAnswer::Source AssistAnswer::Source::fromJson(const json& value) {
    wire::requireObject(value, "source");
    Source source;
    const QString kind = wire::optional<QString>(value, "kind").value_or(QStringLiteral("document"));
    if (kind == rawValue(Kind::meetingNote)) source.kind = Kind::meetingNote;
    else if (kind == rawValue(Kind::meetingTranscript)) source.kind = Kind::meetingTranscript;
    source.documentId = wire::required<QString>(value, "document_id");
    source.documentTitle = wire::required<QString>(value, "document_title");
    source.headingPath = askListOrEmpty<QString>(value, "heading_path");
    source.url = wire::optional<QString>(value, "url");
    source.text = wire::required<QString>(value, "text");
    source.meetingId = wire::optional<QString>(value, "meeting_id");
    source.meetingUntitled = askSoftBool(value, "meeting_untitled");
    return source;
}

bool AssistAnswer::Source::isFromOtherMeeting(const std::optional<QString>& currentMeetingId) const {
    if (kind == Kind::document) return false;
    if (!currentMeetingId || !meetingId) return true;
    return *meetingId != *currentMeetingId;
}

QString AssistAnswer::Source::displayTitle(const QString& untitled) const {
    const QString separator = QStringLiteral(" \u203A ");
    const QString title = meetingUntitled ? untitled : documentTitle;
    QStringList below;
    for (size_t i = 1; i < headingPath.size(); ++i) below.append(headingPath[i]);
    const QString joined = below.join(separator);
    return joined.isEmpty() ? title : title + separator + joined;
}

QString AssistAnswer::Source::identity() const {
    return documentId + QStringList(headingPath.begin(), headingPath.end()).join(QLatin1Char('/'));
}

AssistAnswer AssistAnswer::fromJson(const json& value) {
    wire::requireObject(value, "answer");
    return {wire::required<QString>(value, "answer"), askListOrEmpty<Citation>(value, "citations"),
            askListOrEmpty<Source>(value, "knowledge"), askListOrEmpty<AssistAction>(value, "actions"),
            wire::optional<QString>(value, "endpoint_slug").value_or(QString())};
}

nlohmann::ordered_json AskBody::toJson() const {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["question"] = question.toStdString();
    if (screenshotPng) body["screenshot_png"] = screenshotPng->toStdString();
    if (previousQuestions && !previousQuestions->empty()) body["previous_questions"] = askTextArray(*previousQuestions);
    return body;
}

AssistStreamLine AssistStreamLine::fromJson(const json& value) {
    wire::requireObject(value, "stream line");
    return {wire::optional<QString>(value, "delta"),
            wire::optional<QString>(value, "answer"),
            wire::optional<std::vector<AssistAnswer::Citation>>(value, "citations"),
            wire::optional<std::vector<AssistAnswer::Source>>(value, "knowledge"),
            wire::optional<std::vector<AssistAction>>(value, "actions"),
            wire::optional<QString>(value, "endpoint_slug"),
            wire::optional<QString>(value, "error")};
}

AssistAnswer StreamedAnswer::result() {
    std::lock_guard guard(lock);
    if (failure) throw APIError::server(500, *failure);
    if (answer) return *answer;
    throw APIError::network(core::strings::coreText("core.api.error.answer_cut_off"));
}

void applyAssistStreamLine(const QByteArray& line, const AskDeltaHandler& onDelta, StreamedAnswer& collector) {
    std::optional<AssistStreamLine> read;
    try {
        read = wire::decode<AssistStreamLine>(wire::parse(line));
    } catch (...) {
        return;
    }
    if (read->delta && onDelta) onDelta(*read->delta);
    if (read->error) {
        std::lock_guard guard(collector.lock);
        collector.failure = read->error;
    }
    if (read->answer) {
        AssistAnswer answer{*read->answer, read->citations.value_or(std::vector<AssistAnswer::Citation>{}),
                            read->knowledge.value_or(std::vector<AssistAnswer::Source>{}),
                            read->actions.value_or(std::vector<AssistAction>{}), read->endpointSlug.value_or(QString())};
        std::lock_guard guard(collector.lock);
        collector.answer = std::move(answer);
    }
}

// ---- Prepared e-mails ----

namespace EmailComposeLink {

namespace {

// Unreserved characters and those the component allows as they are; the query's item and value
// delimiters, "+" (read as a space by form decoders) and "#" are always encoded.
QByteArray encodeQueryValue(const QString& value) { return QUrl::toPercentEncoding(value, "!$'()*,;:@/?"); }
QByteArray encodePath(const QString& value) { return QUrl::toPercentEncoding(value, "!$&'()*+,;=:@"); }

QString joined(const std::vector<QString>& recipients) {
    return QStringList(recipients.begin(), recipients.end()).join(QLatin1Char(','));
}

std::optional<QUrl> address(const QByteArray& head, const std::vector<std::pair<const char*, QString>>& items) {
    QByteArray text = head + '?';
    bool first = true;
    for (const auto& [name, value] : items) {
        if (!first) text += '&';
        first = false;
        text += QByteArray(name) + '=' + encodeQueryValue(value);
    }
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace

std::optional<QUrl> mailto(const std::vector<QString>& recipients, const QString& subject, const QString& body) {
    return address("mailto:" + encodePath(joined(recipients)), {{"subject", subject}, {"body", body}});
}

std::optional<QUrl> gmail(const std::vector<QString>& recipients, const QString& subject, const QString& body) {
    return address("https://mail.google.com/mail/",
                   {{"view", QStringLiteral("cm")}, {"to", joined(recipients)}, {"su", subject}, {"body", body}});
}

std::optional<QUrl> outlook(const std::vector<QString>& recipients, const QString& subject, const QString& body) {
    return address("https://outlook.office.com/mail/deeplink/compose",
                   {{"to", joined(recipients)}, {"subject", subject}, {"body", body}});
}

}  // namespace EmailComposeLink

}  // namespace velto::api
