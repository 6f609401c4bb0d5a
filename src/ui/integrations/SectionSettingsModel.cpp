#include "ui/integrations/SectionSettingsModel.h"

#include "core/Strings.h"

#include <set>

namespace velto::ui::integrations {

using velto::integrations::valueOf;

SectionSettingsModel::SectionSettingsModel(std::shared_ptr<const IntegrationSettingsDefinition> settings, QString sectionKey,
                                           IntegrationSettingValues saved, bool editable, Save save, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), saved_(std::move(saved)), draft_(saved_), editable_(editable),
      save_(std::move(save)) {
    if (const auto* found = settings_->section(sectionKey)) section_ = *found;
    else section_.key = std::move(sectionKey);
}

IntegrationSettingValue SectionSettingsModel::value(const QString& key) const { return valueOf(draft_, key); }

std::vector<const IntegrationSettingsDefinition::Field*> SectionSettingsModel::visibleFields() const {
    std::vector<const IntegrationSettingsDefinition::Field*> out;
    for (const auto& field : section_.fields)
        if (field.isSupported() && section_.isFieldVisible(field, draft_)) out.push_back(&field);
    return out;
}

std::optional<IntegrationRemoteOption> SectionSettingsModel::infoOption(const IntegrationSettingsDefinition::Field& field) const {
    const auto options = valueOf(saved_, field.key).remoteOptions();
    if (options.empty()) return std::nullopt;
    return options.front();
}

IntegrationSettingValues SectionSettingsModel::changes() const {
    IntegrationSettingValues out;
    for (const auto& field : section_.fields) {
        if (out.count(field.key)) continue;
        const auto edited = valueOf(draft_, field.key);
        if (edited != valueOf(saved_, field.key)) out.emplace(field.key, edited);
    }
    return out;
}

bool SectionSettingsModel::isSwitchedOff() const {
    return section_.enabledBy && value(*section_.enabledBy) == IntegrationSettingValue::toggle(false);
}

bool SectionSettingsModel::isDisabled(const IntegrationSettingsDefinition::Field& field) const {
    if (!editable_ || field.readOnly) return true;
    return isSwitchedOff() && field.key != *section_.enabledBy;
}

bool SectionSettingsModel::isMissing(const IntegrationSettingsDefinition::Field& field) const {
    return hasChanges() && missingKeys().contains(field.key);
}

QString SectionSettingsModel::saveTitle() const {
    return strings::text(saving_ ? "mac.settings.connection.saving" : "common.save");
}

void SectionSettingsModel::setValue(const QString& key, IntegrationSettingValue value) {
    draft_[key] = std::move(value);
    for (const auto& dependent : settings_->dependentFields(key, section_)) draft_[dependent.key] = dependent.defaultValue;
    emit changed();
}

void SectionSettingsModel::setSaved(IntegrationSettingValues saved) {
    if (saved == saved_) return;
    std::set<QString> keys;
    for (const auto* values : {&saved_, &saved, &draft_})
        for (const auto& entry : *values) keys.insert(entry.first);
    for (const auto& key : keys) {
        if (valueOf(draft_, key) != valueOf(saved_, key)) continue;  // the person's edit stays
        if (auto found = saved.find(key); found != saved.end()) draft_[key] = found->second;
        else draft_.erase(key);
    }
    saved_ = std::move(saved);
    emit changed();
}

void SectionSettingsModel::save() {
    if (!canSave()) return;
    saving_ = true;
    emit changed();
    auto running = run(QPointer<SectionSettingsModel>(this), save_, changes());
}

QCoro::Task<> SectionSettingsModel::run(QPointer<SectionSettingsModel> self, Save save, IntegrationSettingValues changes) {
    auto saving = save(std::move(changes));
    auto problem = co_await saving;
    if (!self) co_return;
    self->problem_ = std::move(problem);
    self->saving_ = false;
    emit self->changed();
}

void SectionSettingsModel::undo() {
    draft_ = saved_;
    problem_.reset();
    emit changed();
}

}  // namespace velto::ui::integrations
