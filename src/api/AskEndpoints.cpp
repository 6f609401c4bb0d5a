// Ask on the service: chats, the turn stream with its one retry, files and their signed links,
// the answering models and one meeting's assist answers.
#include "api/AskRecords.h"
#include "api/AskClient.h"

#include "core/Ids.h"

#include <QTimeZone>

namespace velto::api {

namespace {

QString askChatPath(const QString& chatId) { return QStringLiteral("ask/chats/") + ServiceConnection::pathSegment(chatId); }

QString askAttachmentPath(const QString& attachmentId) {
    return QStringLiteral("ask/attachments/") + ServiceConnection::pathSegment(attachmentId);
}

// Letters, marks and digits of any script as they are; every other character as the percent
// forms of its UTF-8 bytes.
QString encodeModelQueryId(const QString& id) {
    QString out;
    for (char32_t c : id.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (QChar::isLetter(c) || QChar::isMark(c) || QChar::isNumber(c)) {
            out += character;
        } else {
            for (const char byte : character.toUtf8())
                out += QLatin1Char('%') + QString::number(uint(uchar(byte)), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

}  // namespace

// ---- Chats ----

QString AskClient::prepareAskPath(const QString& seriesUid, const QString& title) {
    return QStringLiteral("ask/chats/prepare?series_uid=") + queryValue(seriesUid) + QStringLiteral("&title=") +
           queryValue(title);
}

QCoro::Task<PrepareResult> AskClient::prepareAsk(QString seriesUid, QString title) {
    const QString path = prepareAskPath(seriesUid, title);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<PrepareResult>(bytes, path);
}

QCoro::Task<AskChat> AskClient::createAskChat(AskScope scope, std::optional<QString> model) {
    const QString path = QStringLiteral("ask/chats");
    auto request = send({.path = path, .method = "POST", .body = ScopeBody{std::move(scope), std::move(model)}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskChat>(bytes, path);
}

QCoro::Task<std::vector<AskChat>> AskClient::askChats(int limit) {
    const QString path = QStringLiteral("ask/chats?limit=") + QString::number(limit);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<AskChat>>(bytes, path);
}

QCoro::Task<AskChat> AskClient::askChat(QString chatId) {
    const QString path = askChatPath(chatId);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskChat>(bytes, path);
}

QCoro::Task<AskChat> AskClient::updateAskChat(QString chatId, AskScope scope, std::optional<QString> model) {
    const QString path = askChatPath(chatId);
    auto request = send({.path = path, .method = "PATCH", .body = ScopeBody{std::move(scope), std::move(model)}.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskChat>(bytes, path);
}

QCoro::Task<AskChat> AskClient::setAskChatModel(QString chatId, QString model) {
    const QString path = askChatPath(chatId);
    nlohmann::ordered_json body{{"model", model.toStdString()}};
    auto request = send({.path = path, .method = "PATCH", .body = std::move(body)});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskChat>(bytes, path);
}

QCoro::Task<void> AskClient::deleteAskChat(QString chatId) {
    auto request = send({.path = askChatPath(chatId), .method = "DELETE"});
    co_await request;
}

// ---- The turn stream ----

QString AskClient::systemTimeZoneId() { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); }

TurnBody AskClient::turnBody(const QString& question, const QString& timeZone, const std::optional<QString>& activeMeetingId,
                               const std::optional<AskMeetingContext>& meetingContext, const std::optional<QString>& model,
                               const std::vector<QString>& attachmentIds) {
    TurnBody body;
    body.question = question;
    body.timeZone = timeZone;
    body.activeMeetingId = activeMeetingId;
    if (meetingContext) {
        body.contextMeetingId = meetingContext->meetingId;
        body.meetingIntent = rawValue(meetingContext->intent);
    }
    body.model = model;
    if (!attachmentIds.empty()) body.attachmentIds = attachmentIds;
    return body;
}

namespace {

// One attempt: its own collector, filled line by line, read once the answer has ended.
QCoro::Task<AskTurn> askTurnAttempt(ServiceConnection& client, QString path, TurnBody body, AskModelHandler onModel,
                                    AskDeltaHandler onDelta, std::shared_ptr<RequestCancel> cancel) {
    auto collector = std::make_shared<StreamedTurn>();
    auto streaming = client.stream(
        {.path = path, .method = "POST", .body = body.toJson(), .allowRefresh = false, .cancel = std::move(cancel)},
        [collector, onModel = std::move(onModel), onDelta = std::move(onDelta)](QByteArray line) -> QCoro::Task<void> {
            applyAskStreamLine(line, onModel, onDelta, *collector);
            co_return;
        });
    co_await streaming;
    co_return collector->result();
}

}  // namespace

QCoro::Task<AskTurn> AskClient::streamAskTurn(QString chatId, QString question, std::optional<QString> activeMeetingId,
                                                std::optional<AskMeetingContext> meetingContext, std::optional<QString> model,
                                                std::vector<QString> attachmentIds, AskModelHandler onModel,
                                                AskDeltaHandler onDelta, std::shared_ptr<RequestCancel> cancel) {
    const QString path = askChatPath(chatId) + QStringLiteral("/turns/stream");
    const TurnBody body = turnBody(question, systemTimeZoneId(), activeMeetingId, meetingContext, model, attachmentIds);
    std::exception_ptr failure;
    try {
        auto first = askTurnAttempt(*this, path, body, onModel, onDelta, cancel);
        AskTurn turn = co_await first;
        co_return turn;
    } catch (...) {
        failure = std::current_exception();
    }
    const auto legacy = legacyIntentRetryQuestion(failure, meetingContext);
    if (!legacy) std::rethrow_exception(failure);
    if (cancel && cancel->cancelled()) throw RequestCancelled();
    auto second = askTurnAttempt(*this, path, legacyIntentRetryBody(body, *legacy), std::move(onModel), std::move(onDelta),
                                 std::move(cancel));
    AskTurn turn = co_await second;
    co_return turn;
}

// ---- Files and their links ----

QCoro::Task<AskAttachmentLink> AskClient::fetchAttachmentLink(QString attachmentId) {
    const QString path = askAttachmentPath(attachmentId) + QStringLiteral("/link");
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskAttachmentLink>(bytes, path);
}

QCoro::Task<QUrl> AskClient::attachmentLink(AskAttachment attachment) {
    auto link = askFileLinks_.link(attachment.id, [this](QString id) { return fetchAttachmentLink(std::move(id)); });
    const QUrl url = co_await link;
    co_return url;
}

std::pair<QByteArray, QByteArray> AskClient::askAttachmentBody(const QByteArray& bytes, const QString& fileName,
                                                                 const std::optional<QString>& contentType) {
    const QByteArray boundary = "velto-" + core::ids::newUpper().toLatin1();
    QString cleaned = fileName;
    cleaned.replace(QLatin1Char('"'), QLatin1Char('\'')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString type = contentType ? *contentType : AskAttachment::mimeType(fileName);
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + cleaned.toUtf8() + "\"\r\n";
    body += "Content-Type: " + type.toUtf8() + "\r\n";
    body += "\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    return {std::move(body), boundary};
}

QCoro::Task<AskAttachment> AskClient::uploadAskAttachment(QByteArray bytes, QString fileName, std::optional<QString> contentType) {
    const QString path = QStringLiteral("ask/attachments");
    auto [body, boundary] = askAttachmentBody(bytes, fileName, contentType);
    RawBody raw{std::move(body), QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary)};
    auto request = send({.path = path, .method = "POST", .rawBody = std::move(raw)});
    const QByteArray answer = co_await request;
    co_return decodeData<AskAttachment>(answer, path);
}

QCoro::Task<void> AskClient::deleteAskAttachment(QString attachmentId) {
    auto request = send({.path = askAttachmentPath(attachmentId), .method = "DELETE"});
    co_await request;
}

// ---- Answering models ----

QString AskClient::askModelsPath(const std::vector<QString>& attachmentIds) {
    QString path = QStringLiteral("ask/models");
    if (attachmentIds.empty()) return path;
    QStringList encoded;
    for (const auto& id : attachmentIds) encoded.append(encodeModelQueryId(id));
    return path + QStringLiteral("?attachment_ids=") + encoded.join(QLatin1Char(','));
}

QCoro::Task<AskModelMenu> AskClient::askModels(std::vector<QString> attachmentIds) {
    const QString path = askModelsPath(attachmentIds);
    auto request = send({.path = path});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskModelMenu>(bytes, path);
}

QCoro::Task<AskModelMenu> AskClient::selectAskModel(QString model) {
    const QString path = QStringLiteral("ask/models/selected");
    nlohmann::ordered_json body{{"model", model.toStdString()}};
    auto request = send({.path = path, .method = "PUT", .body = std::move(body)});
    const QByteArray bytes = co_await request;
    co_return decodeData<AskModelMenu>(bytes, path);
}

// ---- One meeting's assist answers ----

QCoro::Task<AssistAnswer> AskClient::assistAnswer(QString meetingId, QString question, std::vector<QString> previousQuestions) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/ask");
    AskBody body{std::move(question), std::nullopt, std::nullopt};
    if (!previousQuestions.empty()) body.previousQuestions = std::move(previousQuestions);
    auto request = send({.path = path, .method = "POST", .body = body.toJson()});
    const QByteArray bytes = co_await request;
    co_return decodeData<AssistAnswer>(bytes, path);
}

QCoro::Task<AssistAnswer> AskClient::streamAssistAnswer(QString meetingId, QString question,
                                                          std::optional<QByteArray> screenshotPng,
                                                          std::vector<QString> previousQuestions, AskDeltaHandler onDelta,
                                                          std::shared_ptr<RequestCancel> cancel) {
    const QString path = meetingPath(meetingId) + QStringLiteral("/ask/stream");
    AskBody body{std::move(question), std::nullopt, std::nullopt};
    if (screenshotPng) body.screenshotPng = QString::fromLatin1(screenshotPng->toBase64());
    if (!previousQuestions.empty()) body.previousQuestions = std::move(previousQuestions);
    auto collector = std::make_shared<StreamedAnswer>();
    auto streaming = stream(
        {.path = path, .method = "POST", .body = body.toJson(), .allowRefresh = false, .cancel = std::move(cancel)},
        [collector, onDelta = std::move(onDelta)](QByteArray line) -> QCoro::Task<void> {
            applyAssistStreamLine(line, onDelta, *collector);
            co_return;
        });
    co_await streaming;
    co_return collector->result();
}

}  // namespace velto::api
