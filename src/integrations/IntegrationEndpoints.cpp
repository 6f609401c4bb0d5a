#include "integrations/IntegrationEndpoints.h"
#include "api/ServiceConnection.h"

#include "core/Strings.h"

#include <QHashFunctions>
#include <QStringList>

namespace velto::integrations {

using api::APIError;
using api::VeltoClient;
using ojson = nlohmann::ordered_json;

namespace {

ojson texts(const std::vector<QString>& list) {
    ojson out = ojson::array();
    for (const QString& item : list) out.push_back(item.toStdString());
    return out;
}

void putIfPresent(ojson& out, const char* key, const std::optional<QString>& value) {
    if (value) out[key] = value->toStdString();
}

QString connectionPath(const QString& connectionId) {
    return QStringLiteral("integrations/connections/") + api::ServiceConnection::pathSegment(connectionId);
}

template <class T>
QCoro::Task<T> fetch(VeltoClient& client, api::SendRequest request) {
    const QString path = request.path;
    auto sending = api::areaOf<api::ServiceConnection>(&client)->send(std::move(request));
    const QByteArray bytes = co_await sending;
    co_return api::ServiceConnection::decodeData<T>(bytes, path);
}

QCoro::Task<void> change(VeltoClient& client, api::SendRequest request) {
    auto sending = api::areaOf<api::ServiceConnection>(&client)->send(std::move(request));
    co_await sending;  // any 2xx, with or without a body
}

}  // namespace

// ---- Bodies

IntegrationMessageBody IntegrationMessageBody::textMessage(QString target, std::optional<QString> targetLabel, QString text) {
    return {std::move(target), std::move(targetLabel), QStringLiteral("text"), std::move(text), std::nullopt};
}

IntegrationMessageBody IntegrationMessageBody::recap(QString target, std::optional<QString> targetLabel, QString meetingId) {
    return {std::move(target), std::move(targetLabel), QStringLiteral("recap"), std::nullopt, std::move(meetingId)};
}

ojson IntegrationMessageBody::toJson() const {
    ojson out;
    out["target"] = target.toStdString();
    putIfPresent(out, "target_label", targetLabel);
    out["kind"] = kind.toStdString();
    putIfPresent(out, "text", text);
    putIfPresent(out, "meeting_id", meetingId);
    return out;
}

QString rawValue(IntegrationEmailBody::Delivery delivery) {
    return delivery == IntegrationEmailBody::Delivery::send ? QStringLiteral("send") : QStringLiteral("draft");
}

size_t qHash(IntegrationEmailBody::Delivery delivery, size_t seed) { return ::qHash(int(delivery), seed); }

ojson IntegrationEmailBody::toJson() const {
    ojson out;
    out["delivery"] = rawValue(delivery).toStdString();
    out["to"] = texts(to);
    out["cc"] = texts(cc);
    out["subject"] = subject.toStdString();
    out["body"] = body.toStdString();
    return out;
}

IntegrationDocumentBody IntegrationDocumentBody::meeting(QString meetingId, QString timeZone) {
    return {std::move(meetingId), std::move(timeZone), std::nullopt, std::nullopt};
}

IntegrationDocumentBody IntegrationDocumentBody::markdownDocument(QString title, QString markdown) {
    return {std::nullopt, std::nullopt, std::move(title), std::move(markdown)};
}

ojson IntegrationDocumentBody::toJson() const {
    ojson out = ojson::object();
    putIfPresent(out, "meeting_id", meetingId);
    putIfPresent(out, "time_zone", timeZone);
    putIfPresent(out, "title", title);
    putIfPresent(out, "markdown", markdown);
    return out;
}

ojson connectRequestBody(const QString& returnTo, const std::optional<QString>& connectionId) {
    ojson out;
    out["return_to"] = returnTo.toStdString();
    putIfPresent(out, "connection_id", connectionId);
    return out;
}

ojson sectionBody(const IntegrationSettingValues& values) {
    ojson fields = ojson::object();
    for (const auto& [key, value] : values) fields[key.toStdString()] = value.toJson();
    ojson out;
    out["values"] = std::move(fields);
    return out;
}

ojson pausedBody(bool paused, const std::optional<QString>& feature) {
    ojson out;
    out["paused"] = paused;
    putIfPresent(out, "feature", feature);
    return out;
}

IntegrationConnectResponse IntegrationConnectResponse::fromJson(const api::wire::json& value) {
    api::wire::requireObject(value, "connect answer");
    return {api::wire::required<QString>(value, "url")};
}

// ---- Paths

QString integrationOptionsQuery(const QString& query, const std::optional<QString>& cursor,
                                const std::map<QString, QString>& context) {
    QStringList items;
    if (!query.isEmpty()) items.append(QStringLiteral("query=") + api::ServiceConnection::queryValue(query));
    if (cursor) items.append(QStringLiteral("cursor=") + api::ServiceConnection::queryValue(*cursor));
    if (!context.empty()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : context) object[key.toStdString()] = value.toStdString();
        try {
            items.append(QStringLiteral("context=") + api::ServiceConnection::queryValue(QString::fromStdString(object.dump())));
        } catch (const nlohmann::json::exception&) {
            // A text that is not valid UTF-8 cannot be written: the request goes without a context.
        }
    }
    return items.isEmpty() ? QString() : QStringLiteral("?") + items.join(QLatin1Char('&'));
}

QString documentTargetsPath(const std::optional<QString>& destination) {
    QString path = QStringLiteral("integrations/document-targets");
    if (destination) path += QStringLiteral("?destination=") + api::ServiceConnection::queryValue(*destination);
    return path;
}

// ---- Operations

QCoro::Task<std::vector<IntegrationInfo>> integrations(VeltoClient& client) {
    const QString path = QStringLiteral("integrations");
    auto sending = api::areaOf<api::ServiceConnection>(&client)->send({.path = path});
    const QByteArray bytes = co_await sending;
    const auto data = api::ServiceConnection::decodeData<api::wire::json>(bytes, path);
    if (!data.is_array()) throw api::ServiceConnection::unexpectedResponse(path);
    co_return decodeCatalogue(data);
}

QCoro::Task<QUrl> connectIntegration(VeltoClient& client, QString slug, std::optional<QString> connectionId,
                                     QString returnTo) {
    const QString path = QStringLiteral("integrations/") + api::ServiceConnection::pathSegment(slug) + QStringLiteral("/connect");
    auto answer = fetch<IntegrationConnectResponse>(
        client, {.path = path, .method = "POST", .body = connectRequestBody(returnTo, connectionId)});
    const IntegrationConnectResponse response = co_await answer;
    auto url = parsedURL(response.url);
    if (!url) throw APIError::network(core::strings::coreText("core.api.error.unexpected_sign_in_address"));
    co_return *url;
}

QCoro::Task<void> saveIntegrationSection(VeltoClient& client, QString connectionId, QString sectionKey,
                                         IntegrationSettingValues values) {
    const QString path = connectionPath(connectionId) + QStringLiteral("/settings/") + api::ServiceConnection::pathSegment(sectionKey);
    auto saving = change(client, {.path = path, .method = "PATCH", .body = sectionBody(values)});
    co_await saving;
}

QCoro::Task<IntegrationOptionsPage> integrationFieldOptions(VeltoClient& client, QString connectionId, QString sectionKey,
                                                            QString fieldKey, QString query, std::optional<QString> cursor,
                                                            std::map<QString, QString> context) {
    const QString path = connectionPath(connectionId) + QStringLiteral("/settings/") + api::ServiceConnection::pathSegment(sectionKey) +
                         QLatin1Char('/') + api::ServiceConnection::pathSegment(fieldKey) + QStringLiteral("/options") +
                         integrationOptionsQuery(query, cursor, context);
    auto answer = fetch<IntegrationOptionsPage>(client, {.path = path});
    co_return co_await answer;
}

QCoro::Task<IntegrationOptionsPage> integrationSourceOptions(VeltoClient& client, QString connectionId, QString sourceKey,
                                                             QString query, std::optional<QString> cursor) {
    const QString path = connectionPath(connectionId) + QStringLiteral("/options/") + api::ServiceConnection::pathSegment(sourceKey) +
                         integrationOptionsQuery(query, cursor, {});
    auto answer = fetch<IntegrationOptionsPage>(client, {.path = path});
    co_return co_await answer;
}

QCoro::Task<IntegrationAction> postIntegrationMessage(VeltoClient& client, QString connectionId, IntegrationMessageBody body) {
    auto answer = fetch<IntegrationAction>(
        client, {.path = connectionPath(connectionId) + QStringLiteral("/messages"), .method = "POST", .body = body.toJson()});
    co_return co_await answer;
}

QCoro::Task<IntegrationAction> sendIntegrationEmail(VeltoClient& client, QString connectionId, IntegrationEmailBody body) {
    auto answer = fetch<IntegrationAction>(
        client, {.path = connectionPath(connectionId) + QStringLiteral("/emails"), .method = "POST", .body = body.toJson()});
    co_return co_await answer;
}

QCoro::Task<api::ChoiceList> documentTargets(VeltoClient& client, std::optional<QString> destination) {
    auto answer = fetch<api::ChoiceList>(client, {.path = documentTargetsPath(destination)});
    co_return co_await answer;
}

QCoro::Task<IntegrationAction> saveIntegrationDocument(VeltoClient& client, QString connectionId, IntegrationDocumentBody body) {
    auto answer = fetch<IntegrationAction>(
        client, {.path = connectionPath(connectionId) + QStringLiteral("/documents"), .method = "POST", .body = body.toJson()});
    co_return co_await answer;
}

QCoro::Task<IntegrationAction> integrationAction(VeltoClient& client, QString actionId) {
    auto answer = fetch<IntegrationAction>(client, {.path = QStringLiteral("integrations/actions/") + api::ServiceConnection::pathSegment(actionId)});
    co_return co_await answer;
}

QCoro::Task<void> setIntegrationPaused(VeltoClient& client, QString connectionId, bool paused, std::optional<QString> feature) {
    auto saving = change(client, {.path = connectionPath(connectionId) + QStringLiteral("/paused"), .method = "PATCH",
                                  .body = pausedBody(paused, feature)});
    co_await saving;
}

QCoro::Task<void> disconnectIntegration(VeltoClient& client, QString connectionId) {
    auto removing = change(client, {.path = connectionPath(connectionId), .method = "DELETE"});
    co_await removing;
}

}  // namespace velto::integrations
