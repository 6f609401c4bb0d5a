#pragma once
// One action card's save of a document into a connection: the request, then its status read once
// a second on the injected clock, at most 30 times, until the service reports it sent or failed.
// A request still pending after the last read stays pending (and saving is possible again). A save
// of a meeting's notes that did not end failed records the "notes_exported" usage event for the
// target's integration. Also the one-line status of the save, and the step a target that cannot be
// used offers (open the integration settings, or connect its integration).
#include "ask/cards/ActionCardPorts.h"
#include "ask/cards/CardHooks.h"
#include "core/Clock.h"
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ask::cards {

class DocumentSave : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    // "none", "problem", "sent", "failed" or "saving".
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsWarning READ statusIsWarning NOTIFY statusChanged)
    // A sent document whose address is a web address (http or https) offers to open it.
    Q_PROPERTY(bool canOpenDocument READ canOpenDocument NOTIFY statusChanged)
    Q_PROPERTY(QString openDocumentTitle READ openDocumentTitle CONSTANT)

public:
    DocumentSave(core::Clock& clock, CardHooks hooks, QObject* parent = nullptr);
    ~DocumentSave() override;

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<IntegrationAction>& action() const { return action_; }
    [[nodiscard]] const std::optional<QString>& problem() const { return problem_; }
    [[nodiscard]] QString problemText() const { return problem_.value_or(QString()); }
    [[nodiscard]] const QString& name() const { return name_; }
    [[nodiscard]] QString statusKind() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool statusIsWarning() const;
    [[nodiscard]] bool canOpenDocument() const;
    [[nodiscard]] QString openDocumentTitle() const;

    // Busy, no problem, no action, the choice's title as the name; then the save runs on its own
    // (it goes on when the card goes). A second start while busy is not refused.
    void start(IntegrationDocumentBody body, api::Choice choice, ActionCardPorts* ports);
    // The step of a target that cannot be used: "open_integrations" brings the integration settings
    // forward; a connect or reconnect naming an integration runs its connect; anything else nothing.
    void runAvailabilityAction(const api::IntegrationAvailability::Action& action);
    Q_INVOKABLE void openDocument();

signals:
    void busyChanged();
    void problemChanged();
    void nameChanged();
    void statusChanged();

private:
    static QCoro::Task<> run(QPointer<DocumentSave> self, QPointer<ActionCardPorts> ports, core::Clock* clock,
                             core::Generation::Token token, IntegrationDocumentBody body, api::Choice choice);
    void setBusy(bool busy);
    void setAction(std::optional<IntegrationAction> action);
    void setProblem(std::optional<QString> problem);
    void setName(QString name);

    core::Clock& clock_;
    CardHooks hooks_;
    bool busy_ = false;
    std::optional<IntegrationAction> action_;
    std::optional<QString> problem_;
    QString name_;
    // Moved by each start: an older save's late answers land nowhere.
    core::Generation saves_;
};

}  // namespace velto::ask::cards
