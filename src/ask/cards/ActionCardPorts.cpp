#include "ask/cards/ActionCardPorts.h"

#include <chrono>

namespace velto::ask::cards {

using namespace std::chrono_literals;

QCoro::Task<bool> followPendingAction(QPointer<ActionCardPorts> ports, core::Clock* clock, IntegrationAction action,
                                      std::function<bool()> current, std::function<void(IntegrationAction)> update) {
    const QString id = action.id;
    for (int read = 0; read < maxStatusReads && action.status() == IntegrationAction::Status::pending; ++read) {
        auto sleeping = clock->sleep(1s);
        co_await sleeping;
        if (!current()) co_return false;
        if (!ports) break;
        auto reading = ports->actionStatus(id);
        std::optional<IntegrationAction> answer = co_await reading;
        if (!current()) co_return false;
        if (!answer) continue;
        action = std::move(*answer);
        update(action);
    }
    co_return true;
}

IntegrationsCardPorts::IntegrationsCardPorts(integrations::Integrations& integrations, QObject* parent)
    : ActionCardPorts(parent), integrations_(&integrations) {
    connect(&integrations, &integrations::Integrations::catalogChanged, this, &ActionCardPorts::changed);
    connect(&integrations, &integrations::Integrations::documentTargetsChanged, this, &ActionCardPorts::changed);
    connect(&integrations, &integrations::Integrations::activityChanged, this, &ActionCardPorts::changed);
}

std::vector<EmailTarget> IntegrationsCardPorts::emailTargets() const {
    return integrations_ ? integrations_->emailTargets() : std::vector<EmailTarget>{};
}

bool IntegrationsCardPorts::hasPostingTargets() const {
    return integrations_ && !integrations_->postingTargets().empty();
}

std::optional<EmailReconnect> IntegrationsCardPorts::emailNeedingReconnect() const {
    return integrations_ ? integrations_->emailNeedingReconnect() : std::nullopt;
}

std::optional<api::ChoiceList> IntegrationsCardPorts::documentTargetList(const std::optional<QString>& destination) const {
    return integrations_ ? integrations_->documentTargetList(destination) : std::nullopt;
}

bool IntegrationsCardPorts::isConnecting() const { return integrations_ && integrations_->isConnecting(); }

QCoro::Task<> IntegrationsCardPorts::documentTargets(std::optional<QString> destination) {
    QPointer<integrations::Integrations> integrations = integrations_;
    if (!integrations) co_return;
    auto fetching = integrations->documentTargets(std::move(destination));
    co_await fetching;
}

QCoro::Task<SendResult> IntegrationsCardPorts::saveDocument(api::Choice target, IntegrationDocumentBody body) {
    QPointer<integrations::Integrations> integrations = integrations_;
    if (!integrations) co_return SendResult{};
    auto saving = integrations->saveDocument(std::move(target), std::move(body));
    co_return co_await saving;
}

QCoro::Task<SendResult> IntegrationsCardPorts::sendEmail(EmailTarget target, IntegrationEmailBody body) {
    QPointer<integrations::Integrations> integrations = integrations_;
    if (!integrations) co_return SendResult{};
    auto sending = integrations->sendEmail(std::move(target), std::move(body));
    co_return co_await sending;
}

QCoro::Task<std::optional<IntegrationAction>> IntegrationsCardPorts::actionStatus(QString actionId) {
    QPointer<integrations::Integrations> integrations = integrations_;
    if (!integrations) co_return std::nullopt;
    auto reading = integrations->actionStatus(std::move(actionId));
    co_return co_await reading;
}

QCoro::Task<bool> IntegrationsCardPorts::connectIntegration(integrations::IntegrationInfo integration,
                                                            std::optional<integrations::IntegrationInfo::Connection> connection) {
    QPointer<integrations::Integrations> integrations = integrations_;
    if (!integrations) co_return false;
    auto connecting = integrations->connectOrReconnect(std::move(integration), std::move(connection));
    co_return co_await connecting;
}

}  // namespace velto::ask::cards
