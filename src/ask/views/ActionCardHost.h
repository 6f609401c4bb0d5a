#pragma once
// The state one action card under an Ask answer keeps, made once per card: the kind read from the
// action's exact raw kind, the card's model (draft, document or meeting notes), the menu of the
// destination's document targets, and the send-to sheet of a message draft. The integrations
// model comes from the integrations environment (absent in previews and tests that set none);
// previews and tests may give their own ports instead.
#include "ask/cards/ActionCardPorts.h"
#include "ask/cards/DocumentCardModel.h"
#include "ask/cards/DraftCardModel.h"
#include "integrations/views/ChoiceMenuModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velto::ask::views {

class ActionCardHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {"kind", "to" (a list), "subject", "body", "text", "meeting_id", "destination"}.
    Q_PROPERTY(QVariantMap action READ action WRITE setAction NOTIFY cardChanged)
    // None: the application's integrations model, when it has one.
    Q_PROPERTY(velto::ask::cards::ActionCardPorts* ports READ ports WRITE setPorts NOTIFY cardChanged)
    // "email", "slack_message", "document", "meeting_notes", or "" for any other kind.
    Q_PROPERTY(QString kind READ kind NOTIFY cardChanged)
    Q_PROPERTY(velto::ask::cards::DraftCardModel* draft READ draft NOTIFY cardChanged)
    Q_PROPERTY(velto::ask::cards::DocumentCardModel* document READ document NOTIFY cardChanged)
    Q_PROPERTY(velto::ask::cards::MeetingNotesCardModel* notes READ notes NOTIFY cardChanged)
    Q_PROPERTY(velto::ask::cards::DocumentSave* saving READ saving NOTIFY cardChanged)
    Q_PROPERTY(bool hasIntegrations READ hasIntegrations NOTIFY cardChanged)
    Q_PROPERTY(velto::integrations::views::ChoiceMenuModel* targets READ targets CONSTANT)
    // A target list is held for the destination.
    Q_PROPERTY(bool hasTargetList READ hasTargetList NOTIFY targetsChanged)
    // The held list is empty with a reason: its message and its step's label ("" when none).
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY targetsChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY targetsChanged)
    Q_PROPERTY(QString emptyActionLabel READ emptyActionLabel NOTIFY targetsChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY targetsChanged)

public:
    explicit ActionCardHost(QObject* parent = nullptr);
    ~ActionCardHost() override;

    [[nodiscard]] const QVariantMap& action() const { return actionMap_; }
    void setAction(const QVariantMap& action);
    [[nodiscard]] velto::ask::cards::ActionCardPorts* ports() const { return givenPorts_; }
    void setPorts(velto::ask::cards::ActionCardPorts* ports);
    [[nodiscard]] QString kind() const;
    [[nodiscard]] velto::ask::cards::DraftCardModel* draft() const { return draft_; }
    [[nodiscard]] velto::ask::cards::DocumentCardModel* document() const { return document_; }
    [[nodiscard]] velto::ask::cards::MeetingNotesCardModel* notes() const { return notes_; }
    [[nodiscard]] velto::ask::cards::DocumentSave* saving() const;
    [[nodiscard]] bool hasIntegrations() const { return activePorts() != nullptr; }
    [[nodiscard]] velto::integrations::views::ChoiceMenuModel* targets() const { return targets_; }
    [[nodiscard]] bool hasTargetList() const { return targetList().has_value(); }
    [[nodiscard]] bool showsEmpty() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyActionLabel() const;
    [[nodiscard]] bool connecting() const;

    // The action as the cards read it, from the map the views hold.
    [[nodiscard]] static api::AssistAction actionFromMap(const QVariantMap& map);

    Q_INVOKABLE void loadTargets();
    Q_INVOKABLE void pressEmptyAction();

signals:
    void cardChanged();
    void targetsChanged();

private:
    [[nodiscard]] velto::ask::cards::ActionCardPorts* activePorts() const;
    [[nodiscard]] std::optional<api::ChoiceList> targetList() const;
    [[nodiscard]] velto::ask::cards::CardHooks hooks() const;
    void rebuild();
    void updateTargets();

    QVariantMap actionMap_;
    QPointer<velto::ask::cards::ActionCardPorts> givenPorts_;
    velto::ask::cards::ActionCardPorts* environmentPorts_ = nullptr;
    velto::ask::cards::DraftCardModel* draft_ = nullptr;
    velto::ask::cards::DocumentCardModel* document_ = nullptr;
    velto::ask::cards::MeetingNotesCardModel* notes_ = nullptr;
    velto::integrations::views::ChoiceMenuModel* targets_;
};

}  // namespace velto::ui::ask
