#pragma once
// What the tests of questions going out share: an organisation policy for the fake's policy routes
// with the given Ask feature (every other feature available), and the analytics events recorded
// for as long as the recorder lives.
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velto::ask::testing {

inline nlohmann::json askPolicy(const nlohmann::json& ask) {
    return {{"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features",
             {{"ask", ask}, {"notes", {{"available", true}}}, {"live_assist", {{"available", true}}},
              {"cloud_meetings", {{"available", true}}}, {"sending", {{"available", true}}}}}};
}

class RecordedAnalytics {
public:
    RecordedAnalytics() {
        diagnostics::analytics::setEnvironment({events, [](const char* name) -> std::optional<QString> {
                                       if (std::string(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("key");
                                       return std::nullopt;
                                   }});
        diagnostics::analytics::configureAnalytics();
        events->calls.clear();
    }
    ~RecordedAnalytics() {
        diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(),
                                   [](const char*) { return std::optional<QString>(); }});
    }
    RecordedAnalytics(const RecordedAnalytics&) = delete;
    RecordedAnalytics& operator=(const RecordedAnalytics&) = delete;

    // The "scope" of each "ask_sent" since the last call.
    std::vector<std::string> askSentScopes() {
        std::vector<std::string> scopes;
        for (const auto& call : events->of(QStringLiteral("capture")))
            if (call.name == QStringLiteral("ask_sent")) scopes.push_back(call.properties.value("scope", ""));
        events->calls.clear();
        return scopes;
    }
    void clear() { events->calls.clear(); }

private:
    std::shared_ptr<diagnostics::analytics::RecordingAnalyticsClient> events = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
};

}  // namespace velto::ask::testing
