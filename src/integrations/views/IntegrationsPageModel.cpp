#include "integrations/views/IntegrationsPageModel.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "detection/calendar/UpcomingMeeting.h"
#include "detection/calendar/MeetingReminder.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "integrations/views/IntegrationStanding.h"

#include <algorithm>

namespace velto::integrations::views {

namespace {

QVariantMap card(const IntegrationInfo& integration, const QString& subtitle, const QString& notice,
                 const std::optional<Standing>& standing, bool greyed, bool busy) {
    const ChipLook chip = standing ? standingChip(*standing) : ChipLook{};
    return {{QStringLiteral("slug"), integration.slug},
            {QStringLiteral("name"), integration.name},
            {QStringLiteral("category"), integration.category},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("body"), integration.summary.value_or(integration.description)},
            {QStringLiteral("notice"), notice},
            {QStringLiteral("chipText"), standing ? chip.text : QString()},
            {QStringLiteral("chipStyle"), standing ? chipStyleName(chip.style) : QString()},
            {QStringLiteral("greyed"), greyed},
            {QStringLiteral("busy"), busy}};
}

}  // namespace

IntegrationsPageModel::IntegrationsPageModel(IntegrationsPagePorts ports, QObject* parent)
    : QObject(parent), ports_(std::move(ports)) {}

IntegrationsPageModel* IntegrationsPageModel::forApp(Integrations& integrations, detection::calendar::UpcomingMeetings& upcoming,
                                                     QObject* parent) {
    QPointer<Integrations> model(&integrations);
    QPointer<detection::calendar::UpcomingMeetings> meetings(&upcoming);
    IntegrationsPagePorts ports{
        .catalogue = [model] { return model ? model->catalogue() : std::vector<IntegrationInfo>{}; },
        .activity = [model] { return model ? model->activity() : ConnectActivity::idle(); },
        .connectedIntegrations = [model] { return model ? model->connectedIntegrations() : std::vector<ConnectedIntegration>{}; },
        .hasWorkingCalendar = [model] { return model && model->hasWorkingCalendar(); },
        .refresh = [model]() -> QCoro::Task<> {
            if (model) co_await model->refresh();
        },
        .connect = [model](QString slug, QString name) -> QCoro::Task<bool> {
            if (!model) co_return false;
            co_return co_await model->connect(std::move(slug), std::move(name));
        },
        .cancelConnect = [model] {
            if (model) model->cancelConnect();
        },
        .newestConnection = [model](QString slug) -> std::optional<ConnectedIntegration> {
            return model ? model->latestConnection(slug) : std::nullopt;
        },
        .requestPermission = [meetings]() -> QCoro::Task<bool> {
            if (!meetings) co_return false;
            co_return co_await meetings->reminder().requestPermission();
        },
        .areRemindersBlocked = [meetings]() -> QCoro::Task<bool> {
            if (!meetings) co_return false;
            co_return co_await meetings->reminder().areRemindersBlocked();
        },
        .setRemindersBlocked = [meetings](bool blocked) {
            if (meetings) meetings->setRemindersBlocked(blocked);
        },
        .refreshUpcoming = [meetings]() -> QCoro::Task<> {
            if (meetings) co_await meetings->refresh();
        },
        .remindersBlocked = [meetings] { return meetings && meetings->remindersBlocked(); },
        .calendarProblem = [meetings] { return meetings ? meetings->problemText() : QString(); },
        .nextMeetingText = [meetings] {
            if (!meetings || !meetings->next()) return core::strings::text("mac.settings.integrations.no_meetings");
            const auto& event = *meetings->next();
            return core::AppStrings::settingsIntegrationsNextMeeting(
                event.title, detection::calendar::UpcomingMeeting::countdownText(event, QDateTime::currentDateTimeUtc()));
        },
        .canOpenNotificationSettings = [meetings] { return meetings && bool(meetings->reminder().openNotificationSettings); },
        .openNotificationSettings = [meetings] {
            if (meetings && meetings->reminder().openNotificationSettings) meetings->reminder().openNotificationSettings();
        },
    };
    auto* page = new IntegrationsPageModel(std::move(ports), parent);
    QObject::connect(&integrations, &Integrations::catalogChanged, page, &IntegrationsPageModel::notifyChanged);
    QObject::connect(&integrations, &Integrations::activityChanged, page, &IntegrationsPageModel::notifyChanged);
    for (auto signal : {&detection::calendar::UpcomingMeetings::remindersBlockedChanged, &detection::calendar::UpcomingMeetings::problemChanged,
                        &detection::calendar::UpcomingMeetings::nextChanged})
        QObject::connect(&upcoming, signal, page, &IntegrationsPageModel::notifyChanged);
    return page;
}

QVariantList IntegrationsPageModel::connected() const {
    QVariantList out;
    for (const auto& entry : ports_.connectedIntegrations()) {
        const auto& connection = entry.connection;
        const Standing own = standing(entry.integration);
        const QString subtitle = connection.label.value_or(integrationGroupTitle(entry.integration.category));
        QString notice;
        if (connection.needsReconnect() && connection.notice) notice = connection.notice->message.value_or(QString());
        QVariantMap item = card(entry.integration, subtitle, notice, own,
                                own.kind == Standing::Kind::unavailable || own.kind == Standing::Kind::off, false);
        item.insert(QStringLiteral("id"), connection.id);
        out.push_back(item);
    }
    return out;
}

QVariantList IntegrationsPageModel::available() const {
    const ConnectActivity activity = ports_.activity();
    QVariantList out;
    for (const auto& integration : ports_.catalogue()) {
        const Standing own = standing(integration);
        const bool unavailable = own.kind == Standing::Kind::unavailable;
        const bool busy = activity.kind == ConnectActivity::Kind::connecting && activity.slug == integration.slug;
        out.push_back(card(integration, integrationGroupTitle(integration.category), {},
                           unavailable ? std::optional<Standing>(own) : std::nullopt, unavailable, busy));
    }
    return out;
}

QString IntegrationsPageModel::problem() const {
    const ConnectActivity activity = ports_.activity();
    return activity.kind == ConnectActivity::Kind::failed ? activity.message : QString();
}

QCoro::Task<> IntegrationsPageModel::load() {
    QPointer<IntegrationsPageModel> alive(this);
    co_await ports_.refresh();
    if (!alive) co_return;
    const bool blocked = co_await ports_.areRemindersBlocked();
    if (!alive) co_return;
    ports_.setRemindersBlocked(blocked);
}

void IntegrationsPageModel::show() { load(); }

void IntegrationsPageModel::startConnect(const QString& slug, QObject* page) {
    const auto catalogue = ports_.catalogue();
    const auto found = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto& i) { return i.slug == slug; });
    if (found == catalogue.end()) return;
    const IntegrationInfo& integration = *found;
    if (!integration.isAvailable()) {
        QString message;
        if (integration.availability && integration.availability->message) message = *integration.availability->message;
        else message = core::strings::text("mac.settings.integrations.connect_unavailable");
        setRefusal(Refusal{integration.name, message});
        return;
    }
    if (!integration.canManage) {
        setRefusal(Refusal{integration.name, core::strings::text("mac.settings.integrations.admin_can_connect")});
        return;
    }
    connectTask(integration, QPointer<QObject>(page));
}

QCoro::Task<> IntegrationsPageModel::connectTask(IntegrationInfo integration, QPointer<QObject> page) {
    QPointer<IntegrationsPageModel> alive(this);
    const bool ok = co_await ports_.connect(integration.slug, integration.name);
    if (!ok || !alive) co_return;
    if (integration.readsEvents()) {
        co_await ports_.requestPermission();
        if (!alive) co_return;
    }
    co_await ports_.refreshUpcoming();
    if (!alive) co_return;
    if (const auto newest = ports_.newestConnection(integration.slug); newest && page)
        page->setProperty("integration", newest->connection.id);
}

QString IntegrationsPageModel::nextMeeting() const {
    return ports_.nextMeetingText ? ports_.nextMeetingText() : core::strings::text("mac.settings.integrations.no_meetings");
}

void IntegrationsPageModel::openNotificationSettings() {
    if (ports_.openNotificationSettings) ports_.openNotificationSettings();
}

void IntegrationsPageModel::cancelConnect() { ports_.cancelConnect(); }

void IntegrationsPageModel::clearRefusal() { setRefusal(std::nullopt); }

void IntegrationsPageModel::setRefusal(std::optional<Refusal> refusal) {
    refusal_ = std::move(refusal);
    emit refusalChanged();
}

}  // namespace velto::integrations::views
