#include "diagnostics/HttpAnalyticsClient.h"

#include "core/Dates.h"
#include "core/Ids.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace velto::diagnostics::analytics {
namespace {

using nlohmann::json;

// Keeps no cookies: the analytics service has no business tracking this client beyond its events.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

}  // namespace

HttpAnalyticsClient::HttpAnalyticsClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), distinctId_(core::ids::newUpper()) {
    network_->setCookieJar(new NoCookies(network_));
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    network_->setTransferTimeout(30'000);
}

HttpAnalyticsClient::~HttpAnalyticsClient() = default;

void HttpAnalyticsClient::setup(const Configuration& configuration) {
    configuration_ = configuration;
    if (configuration.capturesApplicationLifecycleEvents) send(QStringLiteral("Application Opened"), json::object());
}

void HttpAnalyticsClient::registerSuperProperties(const json& properties) {
    if (properties.is_object()) superProperties_.update(properties);
}

void HttpAnalyticsClient::identify(const QString& distinctId, const json& userProperties) {
    const QString anonymous = distinctId_;
    distinctId_ = distinctId;
    send(QStringLiteral("$identify"), json{{"$set", userProperties}, {"$anon_distinct_id", anonymous.toStdString()}});
}

void HttpAnalyticsClient::group(const QString& groupType, const QString& groupKey) {
    groups_[groupType.toStdString()] = groupKey.toStdString();
    send(QStringLiteral("$groupidentify"), json{{"$group_type", groupType.toStdString()}, {"$group_key", groupKey.toStdString()}});
}

void HttpAnalyticsClient::capture(const QString& event, const json& properties) { send(event, properties); }

void HttpAnalyticsClient::reset() {
    distinctId_ = core::ids::newUpper();
    groups_ = json::object();
}

void HttpAnalyticsClient::send(const QString& event, json properties) {
    if (!configuration_ || !configuration_->host.isValid()) return;
    json merged = superProperties_;
    if (properties.is_object()) merged.update(properties);
    if (!groups_.empty()) merged["$groups"] = groups_;

    const json body = {
        {"api_key", configuration_->projectKey.toStdString()},
        {"event", event.toStdString()},
        {"distinct_id", distinctId_.toStdString()},
        {"properties", merged},
        {"timestamp", core::dates::formatInternetDateTime(QDateTime::currentDateTimeUtc())},
    };
    QUrl url = configuration_->host;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("capture/"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(body.dump()));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

}  // namespace velto::diagnostics::analytics
