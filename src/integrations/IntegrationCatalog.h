#pragma once
// The integration catalogue as the service describes it: each integration with its settings form,
// its features and the user's connections, what a connection may do now, and the record of a
// message, e-mail or document sent through a connection with its outcome; the questions the rest
// of the application asks of them and the text shown for a failed send.
//
// The service's words (statuses, capabilities, scopes, kinds, failure classes) are kept as text and
// compared exactly; an unknown word never fails reading. Optional lists that were absent are kept
// apart from empty ones (they compare unequal) but read alike through the queries.
#include "api/AccountRecords.h"
#include "api/Decoding.h"
#include "integrations/IntegrationSettings.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <map>
#include <optional>
#include <vector>

namespace velto::integrations {

using api::IntegrationAvailability;

// Capability words.
inline constexpr const char* capabilityReadEvents = "read_events";
inline constexpr const char* capabilityPostMessage = "post_message";
inline constexpr const char* capabilitySendEmail = "send_email";
inline constexpr const char* capabilityCreateEmailDraft = "create_email_draft";

// One integration of the catalogue, identified by its slug.
struct IntegrationInfo {
    // A feature the integration offers, switched on or off per connection.
    struct Feature {
        QString key;                  // "key", required
        QString title;                // "title", required
        QString description;          // "description", required
        std::optional<QString> scope; // "scope"
        bool operator==(const Feature&) const = default;
        static Feature fromJson(const api::wire::json& value);
    };

    // One connected account of the integration, identified by its id.
    struct Connection {
        // One feature's state on this connection (its key is a Feature's key).
        struct FeatureSwitch {
            QString key;                                   // "key", required
            bool on = false;                               // "on", required
            std::optional<IntegrationAvailability> switching;  // "switch"
            bool operator==(const FeatureSwitch&) const = default;
            static FeatureSwitch fromJson(const api::wire::json& value);
        };
        // Section key → field key → saved value.
        using Settings = std::map<QString, IntegrationSettingValues>;

        QString id;                                      // "id", required
        QString integrationSlug;                         // "integration_slug", required
        QString scope;                                   // "scope", required
        std::optional<QString> label;                    // "label"
        QString status;                                  // "status", required; "needs_reconnect" when signed out
        Settings settings;                               // "settings", required
        std::optional<QString> connectedBy;              // "connected_by"
        std::optional<std::vector<QString>> rawCapabilities;  // "capabilities"; absence kept
        std::optional<std::map<QString, IntegrationAvailability>> actions;  // "actions"; decides allows() when present
        std::optional<IntegrationAvailability> notice;   // "notice"
        std::optional<QDateTime> connectedAt;            // "connected_at"
        std::optional<QDateTime> createdAt;              // "created_at"
        bool paused = false;                             // "paused"; false when missing or null
        std::optional<IntegrationAvailability> switching;  // "switch": whether it may be paused or resumed now
        std::vector<FeatureSwitch> features;             // "features"; empty when missing or null
        bool operator==(const Connection&) const = default;
        static Connection fromJson(const api::wire::json& value);

        [[nodiscard]] bool needsReconnect() const { return status == QLatin1String("needs_reconnect"); }
        [[nodiscard]] std::vector<QString> capabilities() const { return rawCapabilities.value_or(std::vector<QString>{}); }
        // With an actions map: its entry's "available" (an empty map or a missing entry: false).
        // Without: false when it needs reconnecting, else whether the capabilities list the word.
        [[nodiscard]] bool allows(const QString& capability) const;
        [[nodiscard]] bool canPostMessages() const { return allows(QString::fromLatin1(capabilityPostMessage)); }
        [[nodiscard]] bool canSendEmail() const { return allows(QString::fromLatin1(capabilitySendEmail)); }
        [[nodiscard]] bool canDraftEmail() const { return allows(QString::fromLatin1(capabilityCreateEmailDraft)); }
    };

    QString slug;                                     // "slug", required
    QString name;                                     // "name", required
    QString description;                              // "description", required
    std::optional<QUrl> docsUrl;                      // "docs_url"
    QString category;                                 // "category", required
    QString scope;                                    // "scope", required
    QString auth;                                     // "auth", required
    std::vector<QString> capabilities;                // "capabilities", required
    IntegrationSettingsDefinition settings;           // "settings", required
    bool available = false;                           // "available", required
    std::optional<IntegrationAvailability> availability;  // "availability"
    bool canManage = false;                           // "can_manage", required
    std::vector<Connection> connections;              // "connections", required
    std::optional<std::vector<Feature>> rawFeatures;  // "features"; absence kept
    std::optional<QString> summary;                   // "summary"
    std::optional<std::vector<QString>> rawHowUsed;   // "how_used"; absence kept
    bool operator==(const IntegrationInfo&) const = default;
    static IntegrationInfo fromJson(const api::wire::json& value);

    [[nodiscard]] std::vector<Feature> features() const { return rawFeatures.value_or(std::vector<Feature>{}); }
    [[nodiscard]] std::vector<QString> howUsed() const { return rawHowUsed.value_or(std::vector<QString>{}); }
    // A present availability wins over the plain flag, both ways.
    [[nodiscard]] bool isAvailable() const;
    // The availability's message when it is present and not available.
    [[nodiscard]] std::optional<QString> unavailableMessage() const;
    [[nodiscard]] bool isPersonal() const { return scope == QLatin1String("personal"); }
    [[nodiscard]] bool readsEvents() const;
    // Posts messages and its form names a message target.
    [[nodiscard]] bool postsMessages() const;
    [[nodiscard]] bool sendsEmail() const;
    // The connection's saved default message destination: a single option under the message
    // target's default section and field; none otherwise.
    [[nodiscard]] std::optional<IntegrationRemoteOption> savedMessageTarget(const Connection& connection) const;
};

// A message, e-mail or document sent through a connection, and its outcome.
struct IntegrationAction {
    enum class Status { pending, sent, failed };

    QString id;                             // "id", required
    QString integrationSlug;                // "integration_slug", required
    QString kind;                           // "kind", required
    std::optional<QString> action;          // "action", e.g. "create_email_draft"
    QString target;                         // "target", required
    std::optional<QString> targetLabel;     // "target_label"
    std::optional<QString> meetingId;       // "meeting_id"
    QString rawStatus;                      // "status", required; kept as sent
    std::optional<QUrl> url;                // "url"
    std::optional<QString> failure;         // "failure": the class of failure
    std::optional<QString> failureCode;     // "failure_code"
    std::optional<QString> failureMessage;  // "failure_message": shown unchanged
    bool operator==(const IntegrationAction&) const = default;
    static IntegrationAction fromJson(const api::wire::json& value);

    // "sent" and "failed" as such; any other word, "pending" included, is pending.
    [[nodiscard]] Status status() const;
    // The text shown for a failed message post through the named integration.
    [[nodiscard]] QString failureText(const QString& integrationName) const;
    // The text shown for a failed e-mail send or draft through the named integration.
    [[nodiscard]] QString emailFailureText(const QString& integrationName) const;
};

QString rawValue(IntegrationAction::Status status);

// The catalogue's entries one by one: an entry that does not read is left out and logged by its
// slug and the key that failed (never a value); the others are read as usual. `data` must be an
// array (else DecodingError).
std::vector<IntegrationInfo> decodeCatalogue(const api::wire::json& data);

// The key path of a reading failure ("connections.settings", "capabilities"), without the values
// a failure text may quote; empty when the failure is the record's own shape.
QString failingKey(const api::DecodingError& error);

}  // namespace velto::integrations
