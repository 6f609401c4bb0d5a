#include "ui/integrations/ConnectionSettingsModel.h"

namespace velto::ui::integrations {

ConnectionSettingsModel::ConnectionSettingsModel(IntegrationSettingsDefinition settings, std::optional<QString> only, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), only_(std::move(only)) {}

QStringList ConnectionSettingsModel::titles() const {
    QStringList out;
    for (const auto& group : settings_.groups) out << group.label;
    return out;
}

std::optional<QString> ConnectionSettingsModel::chosenGroup() const {
    if (!showsGroupPicker()) return std::nullopt;
    return group_ ? group_ : std::optional<QString>(settings_.groups.front().key);
}

int ConnectionSettingsModel::selection() const {
    const auto chosen = chosenGroup();
    if (!chosen) return -1;
    for (size_t i = 0; i < settings_.groups.size(); ++i)
        if (settings_.groups[i].key == *chosen) return int(i);
    return -1;
}

std::vector<const IntegrationSettingsDefinition::Section*> ConnectionSettingsModel::visibleSections() const {
    std::vector<const IntegrationSettingsDefinition::Section*> out;
    const auto chosen = chosenGroup();
    for (const auto& section : settings_.sections) {
        if (only_) {
            if (section.key == *only_) out.push_back(&section);
        } else if (!chosen || section.group == chosen) {
            out.push_back(&section);
        }
    }
    return out;
}

QStringList ConnectionSettingsModel::sectionKeys() const {
    QStringList out;
    for (const auto* section : visibleSections()) out << section->key;
    return out;
}

void ConnectionSettingsModel::setSelection(int index) {
    if (index >= 0 && size_t(index) < settings_.groups.size()) chooseGroup(settings_.groups[size_t(index)].key);
}

void ConnectionSettingsModel::chooseGroup(const QString& key) {
    if (group_ == key) return;
    group_ = key;
    emit changed();
}

}  // namespace velto::ui::integrations
