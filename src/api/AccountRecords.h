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
    bool available = false;          // "available"; false when absent or null
    std::optional<QString> reason;   // "reason"
    std::optional<QString> message;  // "message"
    std::optional<wire::json> action;  // "action"; a value that does not read counts as absent
    bool operator==(const IntegrationAvailability&) const = default;
    // A present member of the wrong type fails (except "action", kept only when it is an object).
    static IntegrationAvailability fromJson(const wire::json& value) {
        wire::requireObject(value, "availability");
        IntegrationAvailability out;
        out.available = wire::optional<bool>(value, "available").value_or(false);
        out.reason = wire::optional<QString>(value, "reason");
        out.message = wire::optional<QString>(value, "message");
        if (const wire::json* action = wire::member(value, "action"); action && action->is_object()) out.action = *action;
        return out;
    }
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
