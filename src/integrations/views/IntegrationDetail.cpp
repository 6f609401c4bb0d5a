#include "integrations/views/IntegrationDetail.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "detection/calendar/MeetingReminder.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "integrations/views/IntegrationStanding.h"
#include "integrations/views/IntegrationsEnvironment.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace velto::integrations::views {

namespace detail {

bool unavailable(const IntegrationInfo& integration) { return !integration.isAvailable(); }

bool canConnect(const IntegrationInfo& integration) { return !unavailable(integration) && integration.canManage; }

bool editable(const IntegrationInfo& integration, const Connection& connection) {
    return canConnect(integration) && !connection.needsReconnect();
}

bool isConnecting(const IntegrationInfo& integration, const ConnectActivity& activity) {
    return activity.kind == ConnectActivity::Kind::connecting && activity.slug == integration.slug;
}

std::vector<Tab> tabs(const IntegrationInfo& integration) {
    std::vector<Tab> out{{QStringLiteral("general"), core::strings::text("mac.settings.integrations.general")}};
    for (const auto& section : integration.settings.sections) out.push_back({section.key, section.title});
    if (!integration.howUsed().empty())
        out.push_back({QStringLiteral("how-used"), core::strings::text("mac.settings.integrations.how_used")});
    return out;
}

QString selectedTab(const std::vector<Tab>& tabs, const QString& view) {
    const bool known = std::any_of(tabs.begin(), tabs.end(), [&](const Tab& tab) { return tab.key == view; });
    return known ? view : QStringLiteral("general");
}

std::vector<IntegrationInfo::Feature> shownFeatures(const IntegrationInfo& integration) {
    auto features = integration.features();
    if (!features.empty()) return features;
    return {{QStringLiteral("main"), integration.name, integration.description, integration.scope}};
}

QString reconnectTitle(const Connection& connection) {
    if (connection.notice && connection.notice->action && connection.notice->action->kind == QLatin1String("reconnect"))
        return connection.notice->action->label;
    return core::strings::text("mac.settings.integrations.reconnect");
}

QString accountName(const IntegrationInfo& integration, const Connection& connection) {
    return connection.label.value_or(integration.name);
}

QString abbreviatedDate(const QDateTime& at, const QLocale& locale) {
    const icu::Locale where(locale.name().toStdString().c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where));
    if (!format) return QLocale(locale).toString(at.toLocalTime().date(), QLocale::ShortFormat);
    icu::UnicodeString out;
    format->format(static_cast<UDate>(at.toMSecsSinceEpoch()), out);
    std::string text;
    out.toUTF8String(text);
    return QString::fromStdString(text);
}

QString detailsLine(const Connection& connection, const QLocale& locale) {
    QStringList parts;
    const auto date = connection.connectedAt ? connection.connectedAt : connection.createdAt;
    if (date) parts << core::AppStrings::settingsIntegrationsConnectedOn(abbreviatedDate(*date, locale));
    if (connection.connectedBy) parts << core::AppStrings::settingsIntegrationsConnectedBy(*connection.connectedBy);
    return parts.join(QStringLiteral(" \u00B7 "));
}

Avatar avatar(const IntegrationInfo& integration, const Connection& connection) {
    const QString symbol = integration.isPersonal() ? QStringLiteral("person.crop.circle") : QStringLiteral("building.2");
    if (connection.needsReconnect()) return {QStringLiteral("warningSoft"), QStringLiteral("warningInk"), symbol};
    if (connection.paused) return {QStringLiteral("surfaceSecondary"), QStringLiteral("inkSecondary"), symbol};
    return {QStringLiteral("accentSoft"), QStringLiteral("selection"), symbol};
}

bool showsReadFailed(const Connection& connection, const std::set<QString>& failedConnectionIds) {
    return failedConnectionIds.count(connection.id) > 0 && !connection.needsReconnect();
}

bool isWorkspaceScope(const IntegrationInfo& integration, const IntegrationInfo::Feature& feature) {
    return feature.scope.value_or(integration.scope) == QLatin1String("organization");
}

std::vector<Gate> gates(const IntegrationInfo& integration, const IntegrationInfo::Feature& feature) {
    std::vector<Gate> out;
    for (const auto& connection : integration.connections) {
        const auto entry = std::find_if(connection.features.begin(), connection.features.end(),
                                        [&](const auto& f) { return f.key == feature.key; });
        if (entry == connection.features.end() || !entry->switching) continue;
        out.push_back({connection, *entry, *entry->switching});
    }
    return out;
}

std::optional<Gate> singleGate(const IntegrationInfo& integration, const std::vector<Gate>& gates) {
    if (integration.connections.size() == 1 && gates.size() == 1) return gates.front();
    return std::nullopt;
}

}  // namespace detail

namespace {

QVariantMap gateMap(const IntegrationInfo& integration, const IntegrationInfo::Feature& feature, const detail::Gate& gate,
                    bool unavailable) {
    const QString name = detail::accountName(integration, gate.connection);
    return {{QStringLiteral("connectionId"), gate.connection.id},
            {QStringLiteral("accountName"), name},
            {QStringLiteral("on"), gate.state.on && !gate.connection.paused},
            {QStringLiteral("enabled"), gate.gate.available && !unavailable},
            {QStringLiteral("label"), core::AppStrings::settingsIntegrationsFeatureSwitch(feature.title, name)},
            {QStringLiteral("message"), gate.gate.available ? QString() : gate.gate.message.value_or(QString())}};
}

}  // namespace

IntegrationDetailModel::IntegrationDetailModel(QObject* parent) : QObject(parent) {
    auto& env = IntegrationsEnvironment::shared();
    if (env.integrations() && env.upcoming()) {
        ports_ = portsFor(*env.integrations(), *env.upcoming(), core::Clock::system());
        connect(env.integrations(), &Integrations::catalogChanged, this, &IntegrationDetailModel::catalogueChanged);
        connect(env.integrations(), &Integrations::activityChanged, this, &IntegrationDetailModel::notifyChanged);
        connect(env.upcoming(), &detection::calendar::UpcomingMeetings::failedConnectionIdsChanged, this,
                &IntegrationDetailModel::notifyChanged);
    }
}

IntegrationDetailModel::IntegrationDetailModel(IntegrationDetailPorts ports, QObject* parent)
    : QObject(parent), ports_(std::move(ports)) {}

IntegrationDetailPorts IntegrationDetailModel::portsFor(Integrations& integrations, detection::calendar::UpcomingMeetings& upcoming, core::Clock& clock) {
    QPointer<Integrations> model(&integrations);
    QPointer<detection::calendar::UpcomingMeetings> meetings(&upcoming);
    return {
        .catalogue = [model] { return model ? model->catalogue() : std::vector<IntegrationInfo>{}; },
        .activity = [model] { return model ? model->activity() : ConnectActivity::idle(); },
        .refresh = [model]() -> QCoro::Task<> {
            if (model) co_await model->refresh();
        },
        .reconnect = [model](QString slug, QString name, QString id) -> QCoro::Task<bool> {
            if (!model) co_return false;
            co_return co_await model->connect(std::move(slug), std::move(name), std::move(id));
        },
        .setPaused = [model](Connection connection, bool paused, std::optional<QString> feature) -> QCoro::Task<> {
            if (model) co_await model->setPaused(std::move(connection), paused, std::move(feature));
        },
        .disconnect = [model](Connection connection) -> QCoro::Task<> {
            if (model) co_await model->disconnect(std::move(connection));
        },
        .cancelConnect = [model] {
            if (model) model->cancelConnect();
        },
        .requestPermission = [meetings]() -> QCoro::Task<bool> {
            if (!meetings) co_return false;
            co_return co_await meetings->reminder().requestPermission();
        },
        .refreshUpcoming = [meetings]() -> QCoro::Task<> {
            if (meetings) co_await meetings->refresh();
        },
        .failedConnectionIds = [meetings] { return meetings ? meetings->failedConnectionIds() : std::set<QString>{}; },
        .formService = [model](Connection connection) {
            velto::integrations::views::ConnectionSettingsModel::Service service;
            service.save = [model, connection](QString section, IntegrationSettingValues changes) -> QCoro::Task<std::optional<QString>> {
                if (!model) co_return std::nullopt;
                co_return co_await model->saveSection(connection, std::move(section), std::move(changes));
            };
            service.search = [model, connection](QString section, QString field, QString query, std::optional<QString> cursor,
                                                 std::map<QString, QString> context) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
                if (!model) co_return std::nullopt;
                co_return co_await model->fieldOptions(connection, std::move(section), std::move(field), std::move(query),
                                                       std::move(cursor), std::move(context));
            };
            service.open = [model](const QUrl& url) { return model && model->openLink(url); };
            return service;
        },
        .clock = &clock,
    };
}

void IntegrationDetailModel::setConnectionId(const QString& id) {
    if (id == connectionId_) return;
    connectionId_ = id;
    // Another connection's page starts on its general tab.
    view_ = QStringLiteral("general");
    lookUp();
    emit changed();
}

void IntegrationDetailModel::setView(const QString& view) {
    if (view == view_) return;
    view_ = view;
    syncForm();
    emit changed();
}

void IntegrationDetailModel::lookUp() {
    entry_.reset();
    if (ports_.catalogue && !connectionId_.isEmpty()) {
        for (const auto& integration : ports_.catalogue()) {
            for (const auto& connection : integration.connections) {
                if (connection.id != connectionId_) continue;
                entry_ = std::make_pair(integration, connection);
                break;
            }
            if (entry_) break;
        }
    }
    syncForm();
}

// The form of a section tab, for the page's connection: made anew when the tab or the definition
// changes (a card that leaves the form goes with its edits), handed the refreshed connection else.
void IntegrationDetailModel::syncForm() {
    using velto::integrations::views::ConnectionSettingsModel;
    const QString tab = selectedTab();
    const bool isSection = entry_ && tab != QLatin1String("general") && tab != QLatin1String("how-used");
    if (!isSection || !ports_.formService || !ports_.clock) {
        if (form_) {
            form_->deleteLater();
            form_ = nullptr;
            emit formChanged();
        }
        return;
    }
    const auto& [integration, connection] = *entry_;
    const bool editable = detail::editable(integration, connection);
    if (form_ && formSection_ == tab && formDefinition_ == integration.settings && form_->isEditable() == editable) {
        form_->setConnection(ports_.formService(connection), connection, editable, *ports_.clock);
        return;
    }
    if (form_) form_->deleteLater();
    form_ = new ConnectionSettingsModel(integration.settings, tab, this);
    form_->setConnection(ports_.formService(connection), connection, editable, *ports_.clock);
    formSection_ = tab;
    formDefinition_ = integration.settings;
    emit formChanged();
}

bool IntegrationDetailModel::isConnecting() const {
    return entry_ && ports_.activity && detail::isConnecting(entry_->first, ports_.activity());
}

QVariantMap IntegrationDetailModel::header() const {
    if (!entry_) return {};
    const auto& [integration, connection] = *entry_;
    const ChipLook chip = standingChip(standing(integration));
    return {{QStringLiteral("slug"), integration.slug},
            {QStringLiteral("category"), integration.category},
            {QStringLiteral("title"), connection.label ? core::AppStrings::settingsIntegrationsTitleWithLabel(integration.name, *connection.label)
                                                       : integration.name},
            {QStringLiteral("subtitle"), integration.summary.value_or(integration.description)},
            {QStringLiteral("standingText"), chip.text},
            {QStringLiteral("standingStyle"), chipStyleName(chip.style)},
            {QStringLiteral("scopeText"), core::strings::text(integration.isPersonal() ? "mac.settings.integrations.scope.personal"
                                                                                 : "mac.settings.integrations.scope.workspace")}};
}

QString IntegrationDetailModel::stoppedText() const {
    if (!entry_) return {};
    const auto& notice = entry_->second.notice;
    if (notice && notice->message) return *notice->message;
    return core::strings::text("mac.settings.integrations.stopped_working");
}

QString IntegrationDetailModel::reconnectTitle() const { return entry_ ? detail::reconnectTitle(entry_->second) : QString(); }

QString IntegrationDetailModel::unavailableText() const {
    if (!entry_) return {};
    const auto& availability = entry_->first.availability;
    if (availability && availability->message) return *availability->message;
    return core::strings::text("mac.settings.integrations.connect_unavailable");
}

std::vector<detail::Tab> IntegrationDetailModel::tabs() const {
    return entry_ ? detail::tabs(entry_->first) : std::vector<detail::Tab>{};
}

QVariantList IntegrationDetailModel::tabList() const {
    QVariantList out;
    for (const auto& tab : tabs()) out << QVariantMap{{QStringLiteral("key"), tab.key}, {QStringLiteral("label"), tab.label}};
    return out;
}

QStringList IntegrationDetailModel::howUsed() const {
    QStringList out;
    if (entry_)
        for (const auto& line : entry_->first.howUsed()) out << line;
    return out;
}

QString IntegrationDetailModel::accountsHeading() const {
    if (!entry_) return {};
    return core::strings::text(entry_->first.isPersonal() ? "mac.settings.integrations.accounts" : "mac.settings.integrations.connection");
}

QVariantList IntegrationDetailModel::accounts() const {
    QVariantList out;
    if (!entry_) return out;
    const auto& integration = entry_->first;
    const bool reconnectable = detail::canConnect(integration);
    const auto failed = ports_.failedConnectionIds ? ports_.failedConnectionIds() : std::set<QString>{};
    for (const auto& connection : integration.connections) {
        const QString name = detail::accountName(integration, connection);
        const auto look = detail::avatar(integration, connection);
        const bool switchable = connection.switching.has_value();
        const bool switchEnabled = switchable && connection.switching->available;
        out << QVariantMap{
            {QStringLiteral("id"), connection.id},
            {QStringLiteral("accountName"), name},
            {QStringLiteral("title"), core::AppStrings::settingsIntegrationsConnectedAs(name)},
            {QStringLiteral("details"), detail::detailsLine(connection)},
            {QStringLiteral("readFailed"), detail::showsReadFailed(connection, failed)},
            {QStringLiteral("paused"), connection.paused},
            {QStringLiteral("avatarFill"), look.fill},
            {QStringLiteral("avatarInk"), look.ink},
            {QStringLiteral("symbol"), look.symbol},
            {QStringLiteral("canReconnect"), reconnectable},
            {QStringLiteral("showsReconnect"), connection.needsReconnect() && reconnectable},
            {QStringLiteral("showsSwitch"), switchable},
            {QStringLiteral("switchOn"), !connection.paused},
            {QStringLiteral("switchEnabled"), switchEnabled},
            {QStringLiteral("switchTooltip"), switchable && !switchEnabled ? connection.switching->message.value_or(QString()) : QString()},
            {QStringLiteral("switchLabel"), core::AppStrings::settingsIntegrationsAccountSwitch(name)},
            {QStringLiteral("showsMenu"), integration.canManage},
            {QStringLiteral("menuLabel"), core::AppStrings::settingsIntegrationsAccountActions(name)},
            {QStringLiteral("disconnectA11y"), core::AppStrings::settingsIntegrationsDisconnectA11y(name)},
            {QStringLiteral("dialogTitle"), core::AppStrings::settingsIntegrationsDisconnectTitle(integration.name)},
            {QStringLiteral("dialogMessage"), core::AppStrings::settingsIntegrationsDisconnectDescription(name)},
        };
    }
    return out;
}

QVariantList IntegrationDetailModel::features() const {
    QVariantList out;
    if (!entry_) return out;
    const auto& integration = entry_->first;
    const bool unavailable = detail::unavailable(integration);
    for (const auto& feature : detail::shownFeatures(integration)) {
        const auto all = detail::gates(integration, feature);
        const auto single = detail::singleGate(integration, all);
        const bool workspace = detail::isWorkspaceScope(integration, feature);
        QVariantList rows;
        if (!single)
            for (const auto& gate : all) rows << gateMap(integration, feature, gate, unavailable);
        QString message;
        if (single && !single->gate.available) message = single->gate.message.value_or(QString());
        out << QVariantMap{
            {QStringLiteral("key"), feature.key},
            {QStringLiteral("title"), feature.title},
            {QStringLiteral("description"), feature.description},
            {QStringLiteral("chipText"), core::strings::text(workspace ? "mac.settings.integrations.scope.workspace"
                                                                 : "mac.settings.integrations.scope.personal")},
            {QStringLiteral("chipStyle"), workspace ? QStringLiteral("selected") : QStringLiteral("quiet")},
            {QStringLiteral("headerSwitch"), single ? QVariant(gateMap(integration, feature, *single, unavailable)) : QVariant()},
            {QStringLiteral("showsMark"), !single && !integration.connections.empty()},
            {QStringLiteral("message"), message},
            {QStringLiteral("rows"), rows},
        };
    }
    return out;
}

QString IntegrationDetailModel::problem() const {
    if (!ports_.activity) return {};
    const auto activity = ports_.activity();
    return activity.kind == ConnectActivity::Kind::failed ? activity.message : QString();
}

void IntegrationDetailModel::show() {
    lookUp();
    emit changed();
    if (!ports_.refresh) return;
    [](IntegrationDetailPorts ports) -> QCoro::Task<> { co_await ports.refresh(); }(ports_);
}

void IntegrationDetailModel::catalogueChanged() {
    lookUp();
    emit changed();
    if (!entry_ && !connectionId_.isEmpty() && ports_.catalogue && !ports_.catalogue().empty()) emit back();
}

std::optional<Connection> IntegrationDetailModel::connectionById(const QString& id) const {
    if (!entry_) return std::nullopt;
    for (const auto& connection : entry_->first.connections)
        if (connection.id == id) return connection;
    return std::nullopt;
}

void IntegrationDetailModel::reconnect(const QString& connectionId) {
    const auto connection = connectionById(connectionId.isEmpty() ? connectionId_ : connectionId);
    if (!connection || !ports_.reconnect) return;
    reconnectTask(entry_->first, *connection);
}

// The tasks hold their own copy of the ports (whose functions hold guarded pointers to the
// application's models) and touch nothing of the page once they started.
QCoro::Task<> IntegrationDetailModel::reconnectTask(IntegrationInfo integration, Connection connection) {
    const IntegrationDetailPorts ports = ports_;
    const bool ok = co_await ports.reconnect(integration.slug, integration.name, connection.id);
    if (!ok) co_return;
    if (integration.readsEvents() && ports.requestPermission) co_await ports.requestPermission();
    if (ports.refreshUpcoming) co_await ports.refreshUpcoming();
}

void IntegrationDetailModel::setAccountOn(const QString& connectionId, bool on) {
    const auto connection = connectionById(connectionId);
    if (!connection || !ports_.setPaused) return;
    [](IntegrationDetailPorts ports, Connection c, bool paused) -> QCoro::Task<> {
        co_await ports.setPaused(std::move(c), paused, std::nullopt);
    }(ports_, *connection, !on);
}

void IntegrationDetailModel::setFeatureOn(const QString& featureKey, const QString& connectionId, bool on) {
    const auto connection = connectionById(connectionId);
    if (!connection || !ports_.setPaused) return;
    [](IntegrationDetailPorts ports, Connection c, bool paused, QString key) -> QCoro::Task<> {
        co_await ports.setPaused(std::move(c), paused, std::move(key));
    }(ports_, *connection, !on, featureKey);
}

void IntegrationDetailModel::disconnect(const QString& connectionId) {
    const auto connection = connectionById(connectionId);
    if (!connection || !ports_.disconnect) return;
    disconnectTask(*connection);
}

void IntegrationDetailModel::cancelConnect() {
    if (ports_.cancelConnect) ports_.cancelConnect();
}

QCoro::Task<> IntegrationDetailModel::disconnectTask(Connection connection) {
    const IntegrationDetailPorts ports = ports_;
    co_await ports.disconnect(std::move(connection));
    if (ports.refreshUpcoming) co_await ports.refreshUpcoming();
}

}  // namespace velto::integrations::views
