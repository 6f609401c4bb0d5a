#pragma once
// The integration endpoints of the service client, and the request bodies only they use. Each
// operation sends one request below "integrations/" with the bearer token (one refresh after a 401,
// the client's default time-out); every caller value is one path segment. Failures are the
// client's, unchanged; a 2xx answer that does not read is APIError::network with the
// unexpected-response text for the path sent (its query included). Operations without a result
// take any 2xx, with or without a body, as success. They keep no state.
#include "api/AccountRecords.h"
#include "integrations/IntegrationCatalog.h"
#include "integrations/IntegrationSettings.h"

#include <QString>
#include <QUrl>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::integrations {

// Posting a message: a text, or a meeting's recap (its service id only, no text).
struct IntegrationMessageBody {
    QString target;                      // "target", always: the destination option's id
    std::optional<QString> targetLabel;  // "target_label", left out when absent
    QString kind;                        // "kind", always: "text" or "recap"
    std::optional<QString> text;         // "text", left out when absent
    std::optional<QString> meetingId;    // "meeting_id", left out when absent
    bool operator==(const IntegrationMessageBody&) const = default;

    static IntegrationMessageBody textMessage(QString target, std::optional<QString> targetLabel, QString text);
    static IntegrationMessageBody recap(QString target, std::optional<QString> targetLabel, QString meetingId);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// Sending an e-mail or saving it as a draft.
struct IntegrationEmailBody {
    enum class Delivery { draft, send };
    Delivery delivery = Delivery::draft;  // "delivery", always
    std::vector<QString> to;              // "to", always (an empty array too)
    std::vector<QString> cc;              // "cc", always
    QString subject;                      // "subject", always
    QString body;                         // "body", always
    bool operator==(const IntegrationEmailBody&) const = default;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
QString rawValue(IntegrationEmailBody::Delivery delivery);
size_t qHash(IntegrationEmailBody::Delivery delivery, size_t seed = 0);

// Saving a document: a meeting's notes (with the user's time zone) or a Markdown text.
struct IntegrationDocumentBody {
    std::optional<QString> meetingId;  // "meeting_id", left out when absent
    std::optional<QString> timeZone;   // "time_zone", left out when absent
    std::optional<QString> title;      // "title", left out when absent
    std::optional<QString> markdown;   // "markdown", left out when absent
    bool operator==(const IntegrationDocumentBody&) const = default;

    static IntegrationDocumentBody meeting(QString meetingId, QString timeZone);
    static IntegrationDocumentBody markdownDocument(QString title, QString markdown);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// The bodies that are only written, and the one answer that is only read.
nlohmann::ordered_json connectRequestBody(const QString& returnTo, const std::optional<QString>& connectionId);
nlohmann::ordered_json sectionBody(const IntegrationSettingValues& values);
nlohmann::ordered_json pausedBody(bool paused, const std::optional<QString>& feature);
struct IntegrationConnectResponse {
    QString url;  // "url", required
    static IntegrationConnectResponse fromJson(const api::wire::json& value);
};

// "?query=…&cursor=…&context=…": the query only when not empty, the cursor whenever given (an empty
// one too), the context as compact JSON only when not empty (left out when it cannot be written);
// "" when there is no item.
QString integrationOptionsQuery(const QString& query, const std::optional<QString>& cursor,
                                const std::map<QString, QString>& context);
// "integrations/document-targets", with "?destination=…" when one is given.
QString documentTargetsPath(const std::optional<QString>& destination);

// GET "integrations": the catalogue with the user's connections, entry by entry (an entry that does
// not read is left out and logged); a "data" that is not an array is an unexpected response.
QCoro::Task<std::vector<IntegrationInfo>> integrations(api::VeltoClient& client);
// POST "integrations/{slug}/connect" {"return_to", "connection_id"?} → the sign-in address; a
// "url" that is not a URL fails with "core.api.error.unexpected_sign_in_address".
QCoro::Task<QUrl> connectIntegration(api::VeltoClient& client, QString slug, std::optional<QString> connectionId,
                                     QString returnTo);
// PATCH "integrations/connections/{id}/settings/{section}" {"values": {field: value}}
QCoro::Task<void> saveIntegrationSection(api::VeltoClient& client, QString connectionId, QString sectionKey,
                                         IntegrationSettingValues values);
// GET "integrations/connections/{id}/settings/{section}/{field}/options" with the options query.
QCoro::Task<IntegrationOptionsPage> integrationFieldOptions(api::VeltoClient& client, QString connectionId,
                                                            QString sectionKey, QString fieldKey, QString query,
                                                            std::optional<QString> cursor,
                                                            std::map<QString, QString> context);
// GET "integrations/connections/{id}/options/{source}" with the options query (never a context).
QCoro::Task<IntegrationOptionsPage> integrationSourceOptions(api::VeltoClient& client, QString connectionId,
                                                             QString sourceKey, QString query,
                                                             std::optional<QString> cursor);
// POST "integrations/connections/{id}/messages"
QCoro::Task<IntegrationAction> postIntegrationMessage(api::VeltoClient& client, QString connectionId,
                                                      IntegrationMessageBody body);
// POST "integrations/connections/{id}/emails"
QCoro::Task<IntegrationAction> sendIntegrationEmail(api::VeltoClient& client, QString connectionId,
                                                    IntegrationEmailBody body);
// GET "integrations/document-targets[?destination=…]"
QCoro::Task<api::ChoiceList> documentTargets(api::VeltoClient& client, std::optional<QString> destination);
// POST "integrations/connections/{id}/documents"
QCoro::Task<IntegrationAction> saveIntegrationDocument(api::VeltoClient& client, QString connectionId,
                                                       IntegrationDocumentBody body);
// GET "integrations/actions/{id}": the current state of a sent message, e-mail or document.
QCoro::Task<IntegrationAction> integrationAction(api::VeltoClient& client, QString actionId);
// PATCH "integrations/connections/{id}/paused" {"paused", "feature"?}
QCoro::Task<void> setIntegrationPaused(api::VeltoClient& client, QString connectionId, bool paused,
                                       std::optional<QString> feature);
// DELETE "integrations/connections/{id}"
QCoro::Task<void> disconnectIntegration(api::VeltoClient& client, QString connectionId);

}  // namespace velto::integrations
