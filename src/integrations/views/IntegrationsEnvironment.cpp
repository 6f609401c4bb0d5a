#include "integrations/views/IntegrationsEnvironment.h"

#include "integrations/views/IntegrationStanding.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "integrations/Integrations.h"

#include <QFile>
#include <QQmlEngine>

namespace velto::integrations::views {

IntegrationsEnvironment* IntegrationsEnvironment::create(QQmlEngine*, QJSEngine*) {
    IntegrationsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

IntegrationsEnvironment& IntegrationsEnvironment::shared() {
    static auto* env = new IntegrationsEnvironment;
    return *env;
}

void IntegrationsEnvironment::setPage(IntegrationsPageModel* page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged();
}

void IntegrationsEnvironment::setModels(Integrations* integrations, detection::calendar::UpcomingMeetings* upcoming) {
    integrations_ = integrations;
    upcoming_ = upcoming;
}

void IntegrationsEnvironment::setOpenSettings(std::function<void(const QString&, const QString&)> open) {
    openSettings_ = std::move(open);
}

SendToIntegrationModel* IntegrationsEnvironment::sendSheet(
    SendToIntegrationModel::Content content, QObject* owner) {
    if (!integrations_) return nullptr;
    SendToIntegrationModel::Hooks hooks;
    hooks.openSettings = openSettings_;
    hooks.openUrl = [integrations = integrations_](const QUrl& url) { return integrations && integrations->openLink(url); };
    auto* sheet = new SendToIntegrationModel(*integrations_, std::move(content), core::Clock::system(),
                                                               std::move(hooks), owner);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    return sheet;
}

SendToIntegrationModel* IntegrationsEnvironment::sendRecap(const QString& meetingId, QObject* owner) {
    return sendSheet(SendToIntegrationModel::Content::recap(meetingId), owner);
}

SendToIntegrationModel* IntegrationsEnvironment::sendText(const QString& text, QObject* owner) {
    return sendSheet(SendToIntegrationModel::Content::text(text), owner);
}

QString IntegrationsEnvironment::categoryIcon(const QString& category) { return IntegrationTile::categoryIcon(category); }

bool IntegrationsEnvironment::hasLogo(const QString& slug) { return IntegrationBrand::hasLogo(slug); }

QString IntegrationsEnvironment::brandSource(const QString& slug) {
    if (!IntegrationBrand::hasLogo(slug)) return {};
    const QString file = QStringLiteral(":/Velto/Integrations/brands/") + slug + QStringLiteral(".svg");
    return QFile::exists(file) ? QStringLiteral("qrc") + file : QString();
}

}  // namespace velto::integrations::views
