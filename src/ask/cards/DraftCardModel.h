#pragma once
// The card of an e-mail or chat-message draft an Ask answer proposes: the draft's fields to edit,
// copying its body, and for an e-mail saving it to the mailbox's drafts or sending it through the
// first e-mail connection (followed like a document save), reconnecting that integration when the
// service asks for it, and opening the draft in a mail application.
#include "api/AskRecords.h"
#include "ask/cards/ActionCardPorts.h"
#include "ask/cards/CardHooks.h"
#include "ask/cards/DocumentCardModel.h"
#include "core/Clock.h"
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ask::cards {

class DraftCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEmail READ isEmail CONSTANT)
    Q_PROPERTY(QString to READ to WRITE setTo NOTIFY changed)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY changed)
    Q_PROPERTY(QString bodyText READ bodyText WRITE setBodyText NOTIFY changed)
    Q_PROPERTY(QStringList recipients READ recipients NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool canEmail READ canEmail NOTIFY changed)
    Q_PROPERTY(bool emailBusy READ emailBusy NOTIFY changed)
    Q_PROPERTY(QString emailVia READ emailVia NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsProblem READ statusIsProblem NOTIFY changed)
    Q_PROPERTY(bool showsSendTo READ showsSendTo NOTIFY changed)
    Q_PROPERTY(bool sendToEnabled READ hasBody NOTIFY changed)
    Q_PROPERTY(bool showsSaveToDrafts READ showsSaveToDrafts NOTIFY changed)
    Q_PROPERTY(bool showsSend READ showsSend NOTIFY changed)
    Q_PROPERTY(bool showsReconnect READ showsReconnect NOTIFY changed)
    Q_PROPERTY(QString reconnectLabel READ reconnectLabel NOTIFY changed)
    Q_PROPERTY(QString reconnectHint READ reconnectHint NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)

public:
    DraftCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock, CardHooks hooks,
                   QObject* parent = nullptr);
    ~DraftCardModel() override;

    [[nodiscard]] bool isEmail() const { return action_.kind() == api::AssistAction::Kind::email; }
    [[nodiscard]] const QString& to() const { return to_; }
    [[nodiscard]] const QString& subject() const { return subject_; }
    [[nodiscard]] const QString& bodyText() const { return bodyText_; }
    void setTo(const QString& to);
    void setSubject(const QString& subject);
    void setBodyText(const QString& bodyText);
    [[nodiscard]] QStringList recipients() const;
    [[nodiscard]] bool copied() const { return copied_->value(); }
    [[nodiscard]] bool hasBody() const;
    [[nodiscard]] bool canEmail() const;
    [[nodiscard]] bool emailBusy() const { return emailBusy_; }
    [[nodiscard]] const QString& emailVia() const { return emailVia_; }
    [[nodiscard]] const std::optional<IntegrationAction>& emailAction() const { return emailAction_; }
    [[nodiscard]] bool hasStatus() const { return !statusText().isEmpty(); }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool statusIsProblem() const;
    [[nodiscard]] bool showsSendTo() const;
    [[nodiscard]] bool showsSaveToDrafts() const;
    [[nodiscard]] bool showsSend() const;
    [[nodiscard]] bool showsReconnect() const;
    [[nodiscard]] QString reconnectLabel() const;
    [[nodiscard]] QString reconnectHint() const;
    [[nodiscard]] QString confirmTitle() const;
    [[nodiscard]] QString confirmMessage() const;

    // Writes only the body.
    Q_INVOKABLE bool copy();
    Q_INVOKABLE void saveToDrafts();
    // The confirmed send.
    Q_INVOKABLE void send();
    Q_INVOKABLE void reconnect();
    // 0: the desktop's mail handler, 1: Gmail, 2: Outlook; nothing when no link can be made.
    Q_INVOKABLE void openIn(int client);

signals:
    void changed();

private:
    [[nodiscard]] std::optional<EmailTarget> firstEmailTarget() const;
    void request(IntegrationEmailBody::Delivery delivery);
    static QCoro::Task<> run(QPointer<DraftCardModel> self, QPointer<ActionCardPorts> ports, core::Clock* clock,
                             core::Generation::Token token, EmailTarget target, IntegrationEmailBody body);

    api::AssistAction action_;
    QPointer<ActionCardPorts> ports_;
    core::Clock& clock_;
    CardHooks hooks_;
    QString to_;
    QString subject_;
    QString bodyText_;
    CopiedFlag* copied_;
    std::optional<IntegrationAction> emailAction_;
    std::optional<QString> emailProblem_;
    bool emailBusy_ = false;
    QString emailVia_ = QStringLiteral("Outlook");
    core::Generation requests_;
};

}  // namespace velto::ask::cards
