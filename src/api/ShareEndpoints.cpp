// Share links; diagnostics upload; push subscription.
#include "api/ShareRecords.h"
#include "api/AccountClient.h"
#include "api/MeetingClient.h"

#include "core/Ids.h"

namespace velto::api {

QString MeetingShareLink::rawValue(Scope scope) {
    switch (scope) {
    case Scope::note: return QStringLiteral("note");
    case Scope::transcript: return QStringLiteral("transcript");
    case Scope::noteAndTranscript: return QStringLiteral("note_and_transcript");
    }
    return {};
}

std::optional<MeetingShareLink::Scope> MeetingShareLink::scopeFromRaw(QStringView text) {
    for (Scope scope : {Scope::note, Scope::transcript, Scope::noteAndTranscript})
        if (text == rawValue(scope)) return scope;
    return std::nullopt;
}

namespace {
std::optional<QUrl> webAddress(const wire::json& object, std::string_view key) {
    const auto text = wire::optional<QString>(object, key);
    if (!text) return std::nullopt;
    QUrl url(*text, QUrl::StrictMode);
    if (text->isEmpty() || !url.isValid()) throw DecodingError("not a web address");
    return url;
}
}  // namespace

MeetingShareLink MeetingShareLink::fromJson(const wire::json& value) {
    wire::requireObject(value, "share link");
    MeetingShareLink link;
    link.id = wire::required<QString>(value, "id");
    const auto scope = scopeFromRaw(wire::required<QString>(value, "scope"));
    if (!scope) throw DecodingError("unknown scope");
    link.scope = *scope;
    link.status = wire::required<QString>(value, "status");
    link.expiresAt = wire::optional<QDateTime>(value, "expires_at");
    link.url = webAddress(value, "url");
    link.manageUrl = webAddress(value, "manage_url");
    link.createdAt = wire::required<QDateTime>(value, "created_at");
    return link;
}

QString rawValue(APNsEnvironment environment) {
    return environment == APNsEnvironment::development ? QStringLiteral("development") : QStringLiteral("production");
}

std::optional<APNsEnvironment> apnsEnvironmentFromRaw(QStringView text) {
    if (text == QLatin1String("development")) return APNsEnvironment::development;
    if (text == QLatin1String("production")) return APNsEnvironment::production;
    return std::nullopt;
}

QCoro::Task<std::vector<MeetingShareLink>> MeetingClient::shareLinks(QString meetingId, std::shared_ptr<RequestCancel> cancel) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/share-links");
    auto request = send({.path = path, .cancel = std::move(cancel)});
    const QByteArray bytes = co_await request;
    co_return decodeData<std::vector<MeetingShareLink>>(bytes, path);
}

QCoro::Task<MeetingShareLink> MeetingClient::createShareLink(QString meetingId, MeetingShareLink::Scope scope) {
    const QString path = QStringLiteral("meetings/") + pathSegment(meetingId) + QStringLiteral("/share-links");
    nlohmann::ordered_json body;
    body["scope"] = MeetingShareLink::rawValue(scope).toStdString();
    auto request = send({.path = path, .method = "POST", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<MeetingShareLink>(bytes, path);
}

QCoro::Task<MeetingShareLink> MeetingClient::deleteShareLink(QString linkId) {
    const QString path = QStringLiteral("share-links/") + pathSegment(linkId);
    auto request = send({.path = path, .method = "DELETE"});
    const QByteArray bytes = co_await request;
    co_return decodeData<MeetingShareLink>(bytes, path);
}

QCoro::Task<void> MeetingClient::uploadDiagnostics(QUuid meeting, std::optional<QString> serviceMeetingId, QString appVersion,
                                                 std::shared_ptr<const DiagnosticsReportWriter> report) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    if (report) report->writeCleaned(body);
    for (const char* reserved : {"meeting_id", "source", "app_version"}) body.erase(reserved);
    if (serviceMeetingId) body["meeting_id"] = serviceMeetingId->toStdString();
    body["source"] = "desktop_macos";
    body["app_version"] = appVersion.toStdString();
    auto request = send({.path = QStringLiteral("diagnostics/meetings/") + core::ids::lower(meeting), .method = "PUT", .body = body});
    co_await request;
}

namespace {
struct Subscription {
    std::optional<QString> id;
    static Subscription fromJson(const wire::json& v) {
        wire::requireObject(v, "subscription");
        return {wire::optional<QString>(v, "id")};
    }
};
}  // namespace

QCoro::Task<std::optional<QString>> AccountClient::subscribePush(QString token, APNsEnvironment environment) {
    const QString path = QStringLiteral("push/mac-subscription");
    nlohmann::ordered_json body;
    body["token"] = token.toStdString();
    body["environment"] = rawValue(environment).toStdString();
    auto request = send({.path = path, .method = "PUT", .body = body});
    const QByteArray bytes = co_await request;
    co_return decodeData<Subscription>(bytes, path).id;
}

QCoro::Task<void> AccountClient::unsubscribePush(QString subscriptionId) {
    auto request = send({.path = QStringLiteral("push/mac-subscription/") + pathSegment(subscriptionId), .method = "DELETE"});
    co_await request;
}

}  // namespace velto::api
