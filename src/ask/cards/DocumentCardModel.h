#pragma once
// The card of a document an Ask answer proposes: its title and Markdown body prefilled from the
// action and editable, copying it as Markdown, and saving it into a document target of the
// action's destination through the card's own DocumentSave.
#include "api/AskRecords.h"
#include "ask/cards/ActionCardPorts.h"
#include "ask/cards/CardHooks.h"
#include "ask/cards/DocumentSave.h"
#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace velto::ask::cards {

// The copied label of a card's copy button: set by each press, cleared 2 s after that press on the
// clock's monotonic time; a later press does not lengthen an earlier one.
class CopiedFlag : public QObject {
    Q_OBJECT
public:
    explicit CopiedFlag(core::Clock& clock, QObject* parent = nullptr) : QObject(parent), clock_(clock) {}
    [[nodiscard]] bool value() const { return value_; }
    void press();
signals:
    void changed();

private:
    static QCoro::Task<> reset(QPointer<CopiedFlag> self, core::Clock* clock);
    void set(bool value);
    core::Clock& clock_;
    bool value_ = false;
};

class DocumentCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString bodyText READ bodyText WRITE setBodyText NOTIFY bodyTextChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(velto::ask::cards::DocumentSave* saving READ saving CONSTANT)
    // Whether the card has the integrations model at all (no model: no save control).
    Q_PROPERTY(bool hasIntegrations READ hasIntegrations CONSTANT)

public:
    // `ports` may be none (no integrations model): the card then only edits and copies.
    DocumentCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock, CardHooks hooks,
                      QObject* parent = nullptr);

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const QString& bodyText() const { return bodyText_; }
    void setTitle(const QString& title);
    void setBodyText(const QString& bodyText);
    [[nodiscard]] bool copied() const { return copied_->value(); }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] DocumentSave* saving() const { return saving_; }
    [[nodiscard]] bool hasIntegrations() const { return static_cast<bool>(ports_); }
    [[nodiscard]] const api::AssistAction& action() const { return action_; }
    // The list the integrations model holds for the action's destination; none without one.
    [[nodiscard]] std::optional<api::ChoiceList> targetList() const;

    // "# " + title + two newlines + body, neither trimmed.
    Q_INVOKABLE bool copyMarkdown();
    // Fetches the destination's targets into the integrations model (the card shows what it holds).
    Q_INVOKABLE void loadTargets();
    // Saves the title (trimmed of spaces) and the body as typed to the picked target.
    void save(const api::Choice& choice);
    void runAvailabilityAction(const api::IntegrationAvailability::Action& action) { saving_->runAvailabilityAction(action); }

signals:
    void titleChanged();
    void bodyTextChanged();
    void copiedChanged();
    void canSaveChanged();
    void targetsChanged();

private:
    api::AssistAction action_;
    QPointer<ActionCardPorts> ports_;
    CardHooks hooks_;
    QString title_;
    QString bodyText_;
    CopiedFlag* copied_;
    DocumentSave* saving_;
    bool lastCanSave_ = false;
    void updateCanSave();
};

// The card of a meeting's notes to file into a document target of the action's destination.
class MeetingNotesCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::ask::cards::DocumentSave* saving READ saving CONSTANT)
    // Nothing shows without a meeting id or without the integrations model.
    Q_PROPERTY(bool shown READ shown CONSTANT)

public:
    MeetingNotesCardModel(api::AssistAction action, ActionCardPorts* ports, core::Clock& clock, CardHooks hooks,
                          QObject* parent = nullptr);
    [[nodiscard]] DocumentSave* saving() const { return saving_; }
    [[nodiscard]] bool shown() const { return action_.meetingId.has_value() && ports_; }
    [[nodiscard]] std::optional<api::ChoiceList> targetList() const;
    Q_INVOKABLE void loadTargets();
    // The meeting's id and the time zone current now; the service writes the notes.
    void save(const api::Choice& choice);
    void runAvailabilityAction(const api::IntegrationAvailability::Action& action) { saving_->runAvailabilityAction(action); }

signals:
    void targetsChanged();

private:
    api::AssistAction action_;
    QPointer<ActionCardPorts> ports_;
    DocumentSave* saving_;
};

}  // namespace velto::ask::cards
