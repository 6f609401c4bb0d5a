#pragma once
// Records of the account endpoints and the choice lists.
#include "api/Decoding.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto::api {

// The account's interface language as the service keeps it; none stands for the automatic choice.
struct AccountLanguage {
    std::optional<QString> locale;  // "locale"; encoded as null when none
    bool operator==(const AccountLanguage&) const = default;
    [[nodiscard]] nlohmann::ordered_json toJson() const {
        nlohmann::ordered_json out;
        out["locale"] = locale ? nlohmann::ordered_json(locale->toStdString()) : nlohmann::ordered_json(nullptr);
        return out;
    }
    static AccountLanguage fromJson(const wire::json& value) {
        wire::requireObject(value, "account language");
        return {wire::optional<QString>(value, "locale")};
    }
};

// Whether an integration target can be used now, why not, and what the user can do about it.
struct IntegrationAvailability {
    // The step that would lift a refusal.
    struct Action {
        enum class Kind { reconnect, connect, openIntegrations, join };
        QString kind;                            // "kind", required; any word is kept
        QString label;                           // "label", required; the button text
        std::optional<QString> integrationSlug;  // "integration_slug"
        std::optional<QString> connectionId;     // "connection_id"
        bool operator==(const Action&) const = default;
        static Action fromJson(const wire::json& value) {
            wire::requireObject(value, "action");
            return {wire::required<QString>(value, "kind"), wire::required<QString>(value, "label"),
                    wire::optional<QString>(value, "integration_slug"), wire::optional<QString>(value, "connection_id")};
        }
        // The kind among the known words ("reconnect", "connect", "open_integrations", "join").
        [[nodiscard]] std::optional<Kind> knownKind() const { return kindFromRaw(kind); }
        // A reconnect or connect that names its integration.
        [[nodiscard]] bool startsConnection() const {
            const auto known = knownKind();
            return (known == Kind::reconnect || known == Kind::connect) && integrationSlug.has_value();
        }
        // A step a menu may offer: one that starts a connection, or opening the integrations
        // settings. "join", a connect without its integration and unknown kinds never are.
        [[nodiscard]] bool isOfferable() const {
            return startsConnection() || knownKind() == Kind::openIntegrations;
        }
        static std::optional<Kind> kindFromRaw(const QString& raw) {
            if (raw == QLatin1String("reconnect")) return Kind::reconnect;
            if (raw == QLatin1String("connect")) return Kind::connect;
            if (raw == QLatin1String("open_integrations")) return Kind::openIntegrations;
            if (raw == QLatin1String("join")) return Kind::join;
            return std::nullopt;
        }
    };

    bool available = false;          // "available"; false when absent or null
    std::optional<QString> reason;   // "reason"
    std::optional<QString> message;  // "message"
    std::optional<Action> action;    // "action"; one that does not read counts as absent
    bool operator==(const IntegrationAvailability&) const = default;
    // A present member of the wrong type fails (except "action", dropped when it does not read).
    static IntegrationAvailability fromJson(const wire::json& value) {
        wire::requireObject(value, "availability");
        IntegrationAvailability out;
        out.available = wire::optional<bool>(value, "available").value_or(false);
        out.reason = wire::optional<QString>(value, "reason");
        out.message = wire::optional<QString>(value, "message");
        out.action = wire::lenient<Action>(value, "action");
        return out;
    }
    // Whether the action's raw kind is "reconnect", "connect" or "open_integrations".
    [[nodiscard]] bool offersReconnect() const { return action && action->kind == QLatin1String("reconnect"); }
    [[nodiscard]] bool offersConnect() const { return action && action->kind == QLatin1String("connect"); }
    [[nodiscard]] bool offersOpenIntegrations() const { return action && action->kind == QLatin1String("open_integrations"); }
};

// One offered target of a choice list.
struct Choice {
    QString id;                              // "id", required
    QString title;                           // "title"; the id when absent or null
    std::optional<QString> detail;           // "detail"
    std::optional<QString> integrationSlug;  // "integration_slug"
    IntegrationAvailability availability;    // read from the choice's own object
    bool recommended = false;                // "recommended"
    bool operator==(const Choice&) const = default;
    // The step a menu offers for this choice: only for an unavailable choice, only when the menu
    // can act, and only an offerable action.
    [[nodiscard]] std::optional<IntegrationAvailability::Action> offeredAction(bool canAct) const {
        if (availability.available || !canAct || !availability.action) return std::nullopt;
        if (!availability.action->isOfferable()) return std::nullopt;
        return availability.action;
    }
    static Choice fromJson(const wire::json& value) {
        wire::requireObject(value, "choice");
        Choice out;
        out.id = wire::required<QString>(value, "id");
        out.title = wire::optional<QString>(value, "title").value_or(out.id);
        out.detail = wire::optional<QString>(value, "detail");
        out.integrationSlug = wire::optional<QString>(value, "integration_slug");
        out.availability = IntegrationAvailability::fromJson(value);
        out.recommended = wire::optional<bool>(value, "recommended").value_or(false);
        return out;
    }
};

struct ChoiceList {
    std::vector<Choice> choices;                  // "choices"; empty when absent or null
    std::optional<IntegrationAvailability> empty;  // "empty", read only when there are no choices
    bool operator==(const ChoiceList&) const = default;
    static ChoiceList fromJson(const wire::json& value) {
        wire::requireObject(value, "choice list");
        ChoiceList out;
        out.choices = wire::optional<std::vector<Choice>>(value, "choices").value_or(std::vector<Choice>{});
        if (out.choices.empty()) out.empty = wire::lenient<IntegrationAvailability>(value, "empty");
        return out;
    }
};

}  // namespace velto::api
