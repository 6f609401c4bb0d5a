#include "integrations/views/ChoiceMenuModel.h"

namespace velto::integrations::views {

ChoiceMenuModel::ChoiceMenuModel(Inputs inputs, QObject* parent) : QObject(parent), inputs_(std::move(inputs)) {}

void ChoiceMenuModel::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    emit changed();
}

QString ChoiceMenuModel::shape() const {
    if (inputs_.choices.empty()) return QStringLiteral("none");
    return inputs_.choices.size() == 1 ? QStringLiteral("single") : QStringLiteral("menu");
}

QString ChoiceMenuModel::singleTitle() const {
    if (inputs_.choices.size() != 1 || !inputs_.single) return {};
    return inputs_.single(inputs_.choices.front());
}

bool ChoiceMenuModel::singleEnabled() const {
    return inputs_.choices.size() == 1 && !inputs_.disabled && inputs_.choices.front().availability.available;
}

QString ChoiceMenuModel::singleActionLabel() const {
    if (inputs_.choices.size() != 1) return {};
    const auto action = offeredAction(inputs_.choices.front());
    return action ? action->label : QString();
}

QVariantList ChoiceMenuModel::rows() const {
    QVariantList out;
    if (inputs_.choices.size() < 2) return out;
    for (const auto& choice : inputs_.choices) {
        const auto action = offeredAction(choice);
        const bool available = choice.availability.available;
        out.append(QVariantMap{
            {QStringLiteral("id"), choice.id},
            {QStringLiteral("title"), choice.title},
            {QStringLiteral("detail"), choice.detail.value_or(QString())},
            {QStringLiteral("available"), available},
            {QStringLiteral("message"), available ? QString() : choice.availability.message.value_or(QString())},
            {QStringLiteral("actionLabel"), action ? action->label : QString()},
            {QStringLiteral("enabled"), available || action.has_value()},
        });
    }
    return out;
}

QString ChoiceMenuModel::unavailableMessage() const {
    if (inputs_.choices.size() != 1) return {};
    const auto& availability = inputs_.choices.front().availability;
    if (availability.available) return {};
    return availability.message.value_or(QString());
}

void ChoiceMenuModel::pressSingle() {
    if (!singleEnabled() || !inputs_.pick) return;
    inputs_.pick(inputs_.choices.front());
}

void ChoiceMenuModel::pressSingleAction() {
    if (inputs_.choices.size() != 1) return;
    if (const auto action = offeredAction(inputs_.choices.front())) inputs_.act(*action);
}

void ChoiceMenuModel::pressRow(int row) {
    if (!menuEnabled() || row < 0 || size_t(row) >= inputs_.choices.size()) return;
    const Choice& choice = inputs_.choices[size_t(row)];
    if (choice.availability.available) {
        if (inputs_.pick) inputs_.pick(choice);
    } else if (const auto action = offeredAction(choice)) {
        inputs_.act(*action);
    }
}

QVariantMap ChoiceMenuModel::emptyRow(const std::optional<api::IntegrationAvailability>& empty) {
    QString message;
    QString actionLabel;
    if (empty) {
        message = empty->message.value_or(QString());
        if (empty->action && empty->action->isOfferable()) actionLabel = empty->action->label;
    }
    return {{QStringLiteral("message"), message}, {QStringLiteral("actionLabel"), actionLabel}};
}

}  // namespace velto::integrations::views
