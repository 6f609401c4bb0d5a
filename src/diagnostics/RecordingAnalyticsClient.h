#pragma once
// An analytics client that records every call, for tests of the code that sends events.

#include "diagnostics/Analytics.h"

#include <vector>

namespace velto::diagnostics::analytics {

class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Call {
        QString kind;  // "setup", "super", "identify", "group", "capture", "reset"
        QString name;  // the event, the distinct id, or the group type
        nlohmann::json properties = nlohmann::json::object();
    };

    void setup(const Configuration& c) override {
        configuration = c;
        calls.push_back({QStringLiteral("setup"), c.projectKey});
    }
    void registerSuperProperties(const nlohmann::json& p) override {
        superProperties.update(p);
        calls.push_back({QStringLiteral("super"), {}, p});
    }
    void identify(const QString& id, const nlohmann::json& p) override { calls.push_back({QStringLiteral("identify"), id, p}); }
    void group(const QString& type, const QString& key) override {
        calls.push_back({QStringLiteral("group"), type, {{"key", key.toStdString()}}});
    }
    void capture(const QString& event, const nlohmann::json& p) override { calls.push_back({QStringLiteral("capture"), event, p}); }
    void reset() override { calls.push_back({QStringLiteral("reset")}); }

    [[nodiscard]] std::vector<Call> of(const QString& kind) const {
        std::vector<Call> found;
        for (const auto& c : calls)
            if (c.kind == kind) found.push_back(c);
        return found;
    }
    [[nodiscard]] QStringList kinds() const {
        QStringList k;
        for (const auto& c : calls) k << c.kind;
        return k;
    }

    std::optional<Configuration> configuration;
    nlohmann::json superProperties = nlohmann::json::object();
    std::vector<Call> calls;
};

}  // namespace velto::diagnostics::analytics
