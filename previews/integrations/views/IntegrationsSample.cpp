#include "integrations/views/IntegrationsSample.h"

#include "core/AppStrings.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace velto::integrations::views {

namespace {

std::vector<IntegrationInfo> demoCatalogue() {
    QFile file(QStringLiteral(VELTO_DEV_SEED));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const auto seed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    std::vector<IntegrationInfo> out;
    if (!seed.is_object() || !seed.contains("integrations")) return out;
    for (const auto& entry : seed["integrations"]["catalog"]) out.push_back(IntegrationInfo::fromJson(entry));
    return out;
}

}  // namespace

IntegrationsSample::IntegrationsSample(QObject* parent) : QObject(parent) {
    IntegrationsPagePorts ports{
        .catalogue = [this] { return catalogue_; },
        .activity = [this] { return activity_; },
        .connectedIntegrations =
            [this] {
                std::vector<ConnectedIntegration> first, rest;
                for (const auto& integration : catalogue_)
                    for (const auto& connection : integration.connections) {
                        IntegrationInfo one = integration;
                        one.connections = {connection};
                        (connection.needsReconnect() ? first : rest).push_back({one, connection});
                    }
                first.insert(first.end(), rest.begin(), rest.end());
                return first;
            },
        .hasWorkingCalendar =
            [this] {
                for (const auto& integration : catalogue_)
                    if (integration.readsEvents())
                        for (const auto& connection : integration.connections)
                            if (!connection.needsReconnect()) return true;
                return false;
            },
        .refresh = []() -> QCoro::Task<> { co_return; },
        .connect = [this](QString slug, QString name) -> QCoro::Task<bool> {
            ++connects_;
            activity_ = ConnectActivity::connecting(slug, name);
            emit countsChanged();
            if (model_) model_->notifyChanged();
            co_return false;
        },
        .cancelConnect =
            [this] {
                ++cancels_;
                activity_ = ConnectActivity::idle();
                emit countsChanged();
                if (model_) model_->notifyChanged();
            },
        .newestConnection = [](QString) { return std::optional<ConnectedIntegration>{}; },
        .requestPermission = []() -> QCoro::Task<bool> { co_return true; },
        .areRemindersBlocked = []() -> QCoro::Task<bool> { co_return false; },
        .setRemindersBlocked = [](bool) {},
        .refreshUpcoming = []() -> QCoro::Task<> { co_return; },
        // The connected page's calendar card: reminders off and the next meeting.
        .remindersBlocked = [this] { return setup_ == QLatin1String("connected"); },
        .calendarProblem = [] { return QString(); },
        .nextMeetingText = [] {
            return core::AppStrings::settingsIntegrationsNextMeeting(QStringLiteral("Design review"), QStringLiteral("25 minutes"));
        },
        .canOpenNotificationSettings = [] { return true; },
        .openNotificationSettings = [] {},
    };
    model_ = new IntegrationsPageModel(std::move(ports), this);
    setSetup(QStringLiteral("connected"));
}

void IntegrationsSample::setSetup(const QString& setup) {
    setup_ = setup;
    catalogue_.clear();
    activity_ = ConnectActivity::idle();
    if (setup != QLatin1String("empty")) {
        catalogue_ = demoCatalogue();
        for (auto& integration : catalogue_) {
            if (integration.slug == QLatin1String("team-docs") && !integration.connections.empty()) {
                auto second = integration.connections.front();
                second.id = QStringLiteral("conn_docs_second");
                second.label = QStringLiteral("Research workspace");
                second.paused = true;
                integration.connections.push_back(second);
            }
            if (integration.slug == QLatin1String("team-crm"))
                for (auto& connection : integration.connections)
                    connection.notice = IntegrationAvailability{.available = false, .message = QStringLiteral("Sign in to the CRM again to keep syncing contacts.")};
        }
        if (!catalogue_.empty()) {
            IntegrationInfo wiki = catalogue_.front();
            wiki.slug = QStringLiteral("team-wiki");
            wiki.name = QStringLiteral("Team Wiki");
            wiki.description = QStringLiteral("Keep meeting notes next to your team's pages.");
            wiki.category = QStringLiteral("docs");
            wiki.capabilities = {};
            wiki.summary = std::nullopt;
            wiki.connections = {};
            wiki.availability = IntegrationAvailability{.available = false, .message = QStringLiteral("Your workspace has not turned on the wiki yet.")};
            catalogue_.push_back(wiki);
        }
    }
    if (setup == QLatin1String("waiting")) activity_ = ConnectActivity::connecting(QStringLiteral("team-chat"), QStringLiteral("Team Chat"));
    if (setup == QLatin1String("problem")) activity_ = ConnectActivity::failed(QStringLiteral("The connection could not be paused."));
    emit setupChanged();
    model_->notifyChanged();
}

void IntegrationsSample::setActivity(const QString& kind, const QString& value) {
    if (kind == QLatin1String("connecting")) activity_ = ConnectActivity::connecting(value, value);
    else if (kind == QLatin1String("failed")) activity_ = ConnectActivity::failed(value);
    else activity_ = ConnectActivity::idle();
    model_->notifyChanged();
}

}  // namespace velto::integrations::views
