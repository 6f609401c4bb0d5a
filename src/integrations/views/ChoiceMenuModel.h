#pragma once
// The choice menu's shapes, worked out from its host's inputs: nothing for no choices, a direct
// button (with the step that would make the choice usable beside it) for one, a dropdown of rows
// for two or more. It keeps no data of its own and calls no service: a press goes to the host's
// `pick` for a usable choice or `act` for an offered step, at most once, and does nothing else.
// The companion texts: why a list is empty (with its step) and why a lone choice cannot be used.
#include "api/AccountRecords.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace velto::integrations::views {

class ChoiceMenuModel : public QObject {
    Q_OBJECT
    // "none", "single" or "menu".
    Q_PROPERTY(QString shape READ shape NOTIFY changed)
    Q_PROPERTY(QString singleTitle READ singleTitle NOTIFY changed)
    Q_PROPERTY(bool singleEnabled READ singleEnabled NOTIFY changed)
    // The lone choice's offered step ("" when none).
    Q_PROPERTY(QString singleActionLabel READ singleActionLabel NOTIFY changed)
    Q_PROPERTY(QString several READ several NOTIFY changed)
    Q_PROPERTY(bool menuEnabled READ menuEnabled NOTIFY changed)
    // One map per choice: id, title, detail, available, message (unavailable only), actionLabel
    // (the offered step, or ""), enabled.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // ChoiceMenu.Unavailable: the lone unavailable choice's message, else "".
    Q_PROPERTY(QString unavailableMessage READ unavailableMessage NOTIFY changed)

public:
    using Choice = api::Choice;
    using Action = api::IntegrationAvailability::Action;

    struct Inputs {
        std::vector<Choice> choices;
        std::function<QString(const Choice&)> single;
        QString several;
        bool disabled = false;
        // None: no step is ever offered.
        std::function<void(const Action&)> act;
        std::function<void(const Choice&)> pick;
    };

    explicit ChoiceMenuModel(QObject* parent = nullptr) : QObject(parent) {}
    explicit ChoiceMenuModel(Inputs inputs, QObject* parent = nullptr);
    // The host's new inputs.
    void setInputs(Inputs inputs);

    [[nodiscard]] std::optional<Action> offeredAction(const Choice& choice) const {
        return choice.offeredAction(static_cast<bool>(inputs_.act));
    }
    [[nodiscard]] QString shape() const;
    [[nodiscard]] QString singleTitle() const;
    [[nodiscard]] bool singleEnabled() const;
    [[nodiscard]] QString singleActionLabel() const;
    [[nodiscard]] const QString& several() const { return inputs_.several; }
    [[nodiscard]] bool menuEnabled() const { return inputs_.choices.size() >= 2 && !inputs_.disabled; }
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString unavailableMessage() const;

    // The lone choice's button.
    Q_INVOKABLE void pressSingle();
    // The lone choice's step.
    Q_INVOKABLE void pressSingleAction();
    // A dropdown row: pick when available, else its offered step, else nothing.
    Q_INVOKABLE void pressRow(int row);

    // ChoiceMenu.Empty: {"message", "actionLabel"} for an empty list's availability (its
    // `available` flag is not consulted); "" where there is none.
    [[nodiscard]] static QVariantMap emptyRow(const std::optional<api::IntegrationAvailability>& empty);

signals:
    void changed();

private:
    Inputs inputs_;
};

}  // namespace velto::integrations::views
