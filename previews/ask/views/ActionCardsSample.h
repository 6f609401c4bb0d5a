#pragma once
// Stand-in integrations for the action cards' previews and view tests: a Gmail connection that
// drafts and sends, a chat connection that takes messages, and the document targets of each
// destination ("wiki": one target, "notes": two, "none": an empty list with its step). Saves and
// sends answer "sent" at once, with a web address for documents.
#include "ask/cards/ActionCardPorts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ask::views {

class SampleCardPorts final : public velto::ask::cards::ActionCardPorts {
    Q_OBJECT
public:
    using ActionCardPorts::ActionCardPorts;
    std::vector<velto::ask::cards::EmailTarget> emailTargets() const override;
    bool hasPostingTargets() const override { return true; }
    std::optional<velto::ask::cards::EmailReconnect> emailNeedingReconnect() const override { return std::nullopt; }
    std::optional<api::ChoiceList> documentTargetList(const std::optional<QString>& destination) const override;
    bool isConnecting() const override { return false; }
    QCoro::Task<> documentTargets(std::optional<QString> destination) override;
    QCoro::Task<velto::ask::cards::SendResult> saveDocument(api::Choice target, velto::ask::cards::IntegrationDocumentBody body) override;
    QCoro::Task<velto::ask::cards::SendResult> sendEmail(velto::ask::cards::EmailTarget target, velto::ask::cards::IntegrationEmailBody body) override;
    QCoro::Task<std::optional<velto::ask::cards::IntegrationAction>> actionStatus(QString actionId) override;
    QCoro::Task<bool> connectIntegration(velto::integrations::IntegrationInfo integration,
                                         std::optional<velto::integrations::IntegrationInfo::Connection> connection) override;
    int saves = 0;
    int emails = 0;
    int fetches = 0;
};

class ActionCardsSample : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ask::cards::ActionCardPorts* ports READ ports CONSTANT)
    Q_PROPERTY(int saves READ saves NOTIFY counted)
    Q_PROPERTY(int emails READ emails NOTIFY counted)
    Q_PROPERTY(int fetches READ fetches NOTIFY counted)
public:
    explicit ActionCardsSample(QObject* parent = nullptr);
    [[nodiscard]] velto::ask::cards::ActionCardPorts* ports() const { return ports_; }
    [[nodiscard]] int saves() const { return ports_->saves; }
    [[nodiscard]] int emails() const { return ports_->emails; }
    [[nodiscard]] int fetches() const { return ports_->fetches; }
    // An action as the views hold it.
    Q_INVOKABLE static QVariantMap email();
    Q_INVOKABLE static QVariantMap message();
    Q_INVOKABLE static QVariantMap document(const QString& destination);
    Q_INVOKABLE static QVariantMap meetingNotes(const QString& destination);
signals:
    void counted();

private:
    SampleCardPorts* ports_;
};

}  // namespace velto::ask::views
