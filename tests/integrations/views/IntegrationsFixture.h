#pragma once
// Catalogue entries for the integrations page's tests, built through the service's own reader.
#include "integrations/IntegrationCatalog.h"

#include <nlohmann/json.hpp>

namespace velto::integrations::views::testing {

inline nlohmann::json connectionJson(const std::string& id, const std::string& status = "connected", bool paused = false) {
    return {{"id", id},         {"integration_slug", "x"}, {"scope", "personal"},
            {"status", status}, {"paused", paused},        {"settings", nlohmann::json::object()}};
}

inline IntegrationInfo integration(const std::string& slug, nlohmann::json connections = nlohmann::json::array(),
                                   nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json value{{"slug", slug},          {"name", slug + " app"},    {"description", "About " + slug},
                         {"category", "docs"},    {"scope", "personal"},     {"auth", "oauth"},
                         {"capabilities", nlohmann::json::array()},
                         {"settings", {{"version", 1}, {"groups", nlohmann::json::array()}, {"sections", nlohmann::json::array()}}},
                         {"available", true},     {"can_manage", true},      {"connections", connections}};
    value.update(extra);
    return IntegrationInfo::fromJson(value);
}

}  // namespace velto::integrations::views::testing
