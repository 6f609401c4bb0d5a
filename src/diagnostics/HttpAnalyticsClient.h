#pragma once
// The analytics client of the running application: every capture is one POST of a JSON object to
// <host>/capture/ ({"api_key", "event", "distinct_id", "properties", "timestamp"}), with the super
// properties and the user's groups folded into the properties. Identification is the event
// "$identify" with the user properties under "$set"; a group association is sent as "$groupidentify"
// and then carried in "$groups". Until a user is identified, events go under a random anonymous id,
// renewed by reset(). Failures are dropped: analytics never troubles its callers.

#include "diagnostics/Analytics.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace velto::diagnostics::analytics {

class HttpAnalyticsClient final : public QObject, public AnalyticsClient {
    Q_OBJECT
public:
    explicit HttpAnalyticsClient(QObject* parent = nullptr);
    ~HttpAnalyticsClient() override;

    void setup(const Configuration& configuration) override;
    void registerSuperProperties(const nlohmann::json& properties) override;
    void identify(const QString& distinctId, const nlohmann::json& userProperties) override;
    void group(const QString& groupType, const QString& groupKey) override;
    void capture(const QString& event, const nlohmann::json& properties) override;
    void reset() override;

    [[nodiscard]] QString distinctId() const { return distinctId_; }

private:
    void send(const QString& event, nlohmann::json properties);

    QNetworkAccessManager* network_ = nullptr;
    std::optional<Configuration> configuration_;
    nlohmann::json superProperties_ = nlohmann::json::object();
    nlohmann::json groups_ = nlohmann::json::object();
    QString distinctId_;
};

}  // namespace velto::diagnostics::analytics
