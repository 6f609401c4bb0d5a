#pragma once
// What the Ask answer's action cards need of the integrations model: the e-mail and posting
// targets, the held document-target lists, saving, sending, an action's status and reconnecting.
// The application's ports wrap its one `Integrations`; tests give their own.
#include "core/Clock.h"
#include "integrations/Integrations.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ask::cards {

using integrations::EmailReconnect;
using integrations::EmailTarget;
using integrations::IntegrationAction;
using integrations::IntegrationDocumentBody;
using integrations::IntegrationEmailBody;
using integrations::SendResult;

class ActionCardPorts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual std::vector<EmailTarget> emailTargets() const = 0;
    [[nodiscard]] virtual bool hasPostingTargets() const = 0;
    [[nodiscard]] virtual std::optional<EmailReconnect> emailNeedingReconnect() const = 0;
    [[nodiscard]] virtual std::optional<api::ChoiceList> documentTargetList(const std::optional<QString>& destination) const = 0;
    [[nodiscard]] virtual bool isConnecting() const = 0;
    virtual QCoro::Task<> documentTargets(std::optional<QString> destination) = 0;
    virtual QCoro::Task<SendResult> saveDocument(api::Choice target, IntegrationDocumentBody body) = 0;
    virtual QCoro::Task<SendResult> sendEmail(EmailTarget target, IntegrationEmailBody body) = 0;
    virtual QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString actionId) = 0;
    virtual QCoro::Task<bool> connectIntegration(integrations::IntegrationInfo integration,
                                                 std::optional<integrations::IntegrationInfo::Connection> connection) = 0;
signals:
    // The catalogue, a held target list or the connecting flag may have changed.
    void changed();
};

// The ports over the application's integrations model; each call does nothing once it is gone.
class IntegrationsCardPorts final : public ActionCardPorts {
    Q_OBJECT
public:
    explicit IntegrationsCardPorts(integrations::Integrations& integrations, QObject* parent = nullptr);
    [[nodiscard]] std::vector<EmailTarget> emailTargets() const override;
    [[nodiscard]] bool hasPostingTargets() const override;
    [[nodiscard]] std::optional<EmailReconnect> emailNeedingReconnect() const override;
    [[nodiscard]] std::optional<api::ChoiceList> documentTargetList(const std::optional<QString>& destination) const override;
    [[nodiscard]] bool isConnecting() const override;
    QCoro::Task<> documentTargets(std::optional<QString> destination) override;
    QCoro::Task<SendResult> saveDocument(api::Choice target, IntegrationDocumentBody body) override;
    QCoro::Task<SendResult> sendEmail(EmailTarget target, IntegrationEmailBody body) override;
    QCoro::Task<std::optional<IntegrationAction>> actionStatus(QString actionId) override;
    QCoro::Task<bool> connectIntegration(integrations::IntegrationInfo integration,
                                         std::optional<integrations::IntegrationInfo::Connection> connection) override;

private:
    QPointer<integrations::Integrations> integrations_;
};

// How many times a pending request's status is read, one second after the previous answer.
inline constexpr int maxStatusReads = 30;

// Follows a request the service accepted: while `action` is pending (any word but "sent" and
// "failed"), waits a second on `clock` and reads its status, at most maxStatusReads times; each
// record that comes back goes to `update` (an empty answer keeps the last one). `current` is asked
// after every wait: false ends the following at once. Answers whether it ran to its end.
QCoro::Task<bool> followPendingAction(QPointer<ActionCardPorts> ports, core::Clock* clock, IntegrationAction action,
                                      std::function<bool()> current, std::function<void(IntegrationAction)> update);

}  // namespace velto::ask::cards
