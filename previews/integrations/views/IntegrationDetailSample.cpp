#include "integrations/views/IntegrationDetailSample.h"

#include "integrations/views/ConnectionSettingsSample.h"

#include <nlohmann/json.hpp>

namespace velto::integrations::views {

using nlohmann::json;

namespace {

json definitionJson() {
    // The settings sample's form, as the service would send it.
    return json{{"version", 1},
                {"groups", json::array({{{"key", "posting"}, {"label", "Posting"}}, {{"key", "notes"}, {"label", "Notes"}}})},
                {"sections", json::array({{{"key", "recaps"}, {"title", "Meeting recaps"},
                                           {"description", "Where and how recaps are posted after your meetings."},
                                           {"group", "posting"}, {"enabled_by", "enabled"},
                                           {"fields", json::array({
                                                {{"key", "enabled"}, {"label", "Post recaps"}, {"kind", "toggle"}, {"source", "static"}},
                                                {{"key", "title"}, {"label", "Recap title"}, {"kind", "text"}, {"source", "static"},
                                                 {"required", true}},
                                                {{"key", "channel"}, {"label", "Channel"}, {"kind", "choice"}, {"source", "remote"}},
                                            })}},
                                          {{"key", "notes"}, {"title", "Notes"}, {"group", "notes"},
                                           {"fields", json::array({{{"key", "mentions"}, {"label", "Mention attendees"},
                                                                    {"kind", "toggle"}, {"source", "static"}}})}}})},
                {"option_sources", json::array()}};
}

json emptyDefinition() { return {{"version", 1}, {"groups", json::array()}, {"sections", json::array()}}; }

json integration(const std::string& slug, const std::string& name, const std::string& category, const std::string& scope,
                 json connections, json extra = json::object()) {
    json out{{"slug", slug},          {"name", name},         {"description", "Work with " + name + " from your meetings."},
             {"category", category},  {"scope", scope},       {"auth", "oauth"},
             {"capabilities", json::array()},                 {"settings", emptyDefinition()},
             {"available", true},     {"can_manage", true},   {"connections", connections}};
    out.update(extra);
    return out;
}

const json switchable{{"available", true}};

}  // namespace

std::vector<IntegrationInfo> IntegrationDetailSample::catalogue() {
    const json chatConnections = json::array({
        {{"id", "conn-chat-1"}, {"integration_slug", "team-chat"}, {"scope", "personal"}, {"label", "Design team"},
         {"status", "connected"}, {"settings", {{"recaps", {{"enabled", true}, {"title", "Meeting recap"}}}}},
         {"connected_by", "Ana Ruiz"}, {"connected_at", "2026-03-04T10:00:00Z"}, {"switch", switchable},
         {"features", json::array({{{"key", "recaps"}, {"on", true}, {"switch", switchable}},
                                   {{"key", "alerts"}, {"on", false}, {"switch", switchable}}})}},
        {{"id", "conn-chat-2"}, {"integration_slug", "team-chat"}, {"scope", "personal"}, {"status", "connected"},
         {"settings", json::object()}, {"paused", true}, {"created_at", "2026-05-20T08:30:00Z"},
         {"switch", {{"available", false}, {"message", "Your workspace admin paused this account."}}},
         {"features", json::array({{{"key", "recaps"}, {"on", true},
                                    {"switch", {{"available", false}, {"message", "Turned off by your admin."}}}}})}},
    });
    const json chatFeatures = json::array({
        {{"key", "recaps"}, {"title", "Meeting recaps"}, {"description", "Post a recap to a channel when a meeting ends."}},
        {{"key", "alerts"}, {"title", "Workspace alerts"}, {"description", "Tell the channel when a shared meeting starts."},
         {"scope", "organization"}},
    });
    const json calendarConnection = json::array({
        {{"id", "conn-calendar"}, {"integration_slug", "work-calendar"}, {"scope", "personal"}, {"label", "ana@example.com"},
         {"status", "needs_reconnect"}, {"settings", json::object()}, {"connected_at", "2026-01-12T09:00:00Z"},
         {"notice", {{"available", false}, {"message", "Your calendar sign-in expired."},
                     {"action", {{"kind", "reconnect"}, {"label", "Sign in again"}, {"integration_slug", "work-calendar"}}}}}},
    });
    const json docsConnection = json::array({
        {{"id", "conn-docs"}, {"integration_slug", "team-docs"}, {"scope", "organization"}, {"status", "connected"},
         {"settings", json::object()}, {"connected_by", "Workspace admin"},
         {"features", json::array({{{"key", "main"}, {"on", true}, {"switch", switchable}}})}},
    });
    const json wikiConnection = json::array({
        {{"id", "conn-wiki"}, {"integration_slug", "team-wiki"}, {"scope", "personal"}, {"status", "connected"},
         {"settings", json::object()}, {"connected_at", "2025-11-02T15:00:00Z"}},
    });
    const std::vector<json> entries{
        integration("team-chat", "Team Chat", "messaging", "personal", chatConnections,
                    {{"settings", definitionJson()}, {"features", chatFeatures},
                     {"summary", "Post recaps and alerts to your team's channels."},
                     {"how_used", json::array({"Posts a recap to the channel you choose after each meeting.",
                                               "Never reads your channels' messages."})}}),
        integration("work-calendar", "Work Calendar", "calendar", "personal", calendarConnection,
                    {{"capabilities", json::array({"read_events"})}}),
        integration("team-docs", "Team Docs", "docs", "organization", docsConnection, {{"can_manage", false}}),
        integration("team-wiki", "Team Wiki", "docs", "personal", wikiConnection,
                    {{"availability", {{"available", false}, {"message", "Your workspace has not turned on the wiki yet."}}}}),
    };
    std::vector<IntegrationInfo> out;
    for (const auto& entry : entries) out.push_back(IntegrationInfo::fromJson(entry));
    return out;
}

IntegrationDetailSample::IntegrationDetailSample(QObject* parent) : QObject(parent) { rebuild(); }

void IntegrationDetailSample::setSetup(const QString& setup) {
    if (setup == setup_) return;
    setup_ = setup;
    rebuild();
}

QString IntegrationDetailSample::connectionId() const {
    if (setup_ == QLatin1String("broken")) return QStringLiteral("conn-calendar");
    if (setup_ == QLatin1String("unmanaged")) return QStringLiteral("conn-docs");
    if (setup_ == QLatin1String("unavailable")) return QStringLiteral("conn-wiki");
    return QStringLiteral("conn-chat-1");
}

void IntegrationDetailSample::rebuild() {
    if (model_) model_->deleteLater();
    QPointer<IntegrationDetailSample> self(this);
    auto count = [self](int IntegrationDetailSample::*counter) {
        if (!self) return;
        ++(self->*counter);
        emit self->countsChanged();
    };
    IntegrationDetailPorts ports{
        .catalogue = [] { return catalogue(); },
        .activity = [] { return ConnectActivity::idle(); },
        .refresh = [count]() -> QCoro::Task<> {
            count(&IntegrationDetailSample::refreshes_);
            co_return;
        },
        .reconnect = [count](QString, QString, QString) -> QCoro::Task<bool> {
            count(&IntegrationDetailSample::reconnects_);
            co_return false;
        },
        .setPaused = [self](Connection connection, bool paused, std::optional<QString> feature) -> QCoro::Task<> {
            if (self) {
                self->lastPause_ = connection.id + QStringLiteral(":") + (paused ? QStringLiteral("true") : QStringLiteral("false")) +
                                   (feature ? QStringLiteral(":") + *feature : QString());
                emit self->countsChanged();
            }
            co_return;
        },
        .disconnect = [count](Connection) -> QCoro::Task<> {
            count(&IntegrationDetailSample::disconnects_);
            co_return;
        },
        .cancelConnect = [] {},
        .requestPermission = []() -> QCoro::Task<bool> { co_return true; },
        .refreshUpcoming = []() -> QCoro::Task<> { co_return; },
        .failedConnectionIds = [] { return std::set<QString>{QStringLiteral("conn-chat-2")}; },
        .formService = [](Connection) {
            velto::integrations::views::ConnectionSettingsModel::Service service;
            service.save = [](QString, IntegrationSettingValues) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
            service.search = [](QString, QString, QString, std::optional<QString>,
                                std::map<QString, QString>) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
                IntegrationOptionsPage page;
                page.options = {{"general", "#general", std::nullopt}, {"design", "#design", std::nullopt}};
                co_return page;
            };
            return service;
        },
        .clock = &instantClock(),
    };
    model_ = new IntegrationDetailModel(std::move(ports), this);
    model_->setConnectionId(connectionId());
    emit modelChanged();
}

}  // namespace velto::integrations::views
