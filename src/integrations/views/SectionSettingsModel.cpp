#include "integrations/views/SectionSettingsModel.h"

#include "integrations/Integrations.h"

#include "core/Strings.h"
#include "integrations/views/FieldValueRules.h"

#include <QVariantMap>

#include <set>

namespace velto::integrations::views {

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
    return core::strings::text(saving_ ? "mac.settings.connection.saving" : "common.save");
}

void SectionSettingsModel::setValue(const QString& key, IntegrationSettingValue value) {
    draft_[key] = std::move(value);
    for (const auto& dependent : settings_->dependentFields(key, section_)) draft_[dependent.key] = dependent.defaultValue;
    syncPickers();
    emit changed();
}

void SectionSettingsModel::setFieldSearch(core::Clock& clock, FieldSearch search) {
    clock_ = &clock;
    fieldSearch_ = std::move(search);
}

namespace {
QString controlName(const IntegrationSettingsDefinition::Field& field) {
    if (field.isInfo()) return QStringLiteral("info");
    switch (controlFor(field)) {
    case FieldControl::switchRow: return QStringLiteral("switch");
    case FieldControl::summary: return QStringLiteral("summary");
    case FieldControl::remotePicker: return QStringLiteral("remote");
    case FieldControl::choice: return QStringLiteral("choice");
    case FieldControl::checkboxes: return QStringLiteral("checkboxes");
    case FieldControl::text: return QStringLiteral("text");
    case FieldControl::none: break;
    }
    return {};
}
}  // namespace

QVariantList SectionSettingsModel::rows() const {
    QVariantList out;
    const auto missing = hasChanges() ? missingKeys() : QSet<QString>();
    int shown = 0;
    for (const auto* field : visibleFields()) {
        QVariantMap row;
        if (field->isInfo()) {
            const auto info = infoOption(*field);
            if (!info) continue;
            row[QStringLiteral("infoLabel")] = info->label;
            row[QStringLiteral("infoUrl")] = info->url ? info->url->toString() : QString();
        }
        const auto current = value(field->key);
        row[QStringLiteral("key")] = field->key;
        row[QStringLiteral("label")] = field->label;
        row[QStringLiteral("help")] = field->help.value_or(QString());
        row[QStringLiteral("required")] = field->required;
        row[QStringLiteral("control")] = controlName(*field);
        row[QStringLiteral("disabled")] = isDisabled(*field);
        row[QStringLiteral("missing")] = missing.contains(field->key);
        row[QStringLiteral("divider")] = shown > 0;
        row[QStringLiteral("on")] = current.isOn();
        row[QStringLiteral("text")] = current.textValue();
        row[QStringLiteral("selectedTag")] = current.textValue();
        QVariantList choices;
        for (const auto& item : choiceItems(*field))
            choices << QVariantMap{{QStringLiteral("tag"), item.tag}, {QStringLiteral("label"), item.label}};
        row[QStringLiteral("choices")] = choices;
        QStringList ticked;
        for (const auto& entry : current.listValue()) ticked << entry;
        row[QStringLiteral("ticked")] = ticked;
        row[QStringLiteral("summary")] = optionsSummary(current);
        out << row;
        ++shown;
    }
    return out;
}

QStringList SectionSettingsModel::rowKeys() const {
    QStringList out;
    for (const auto& row : rows()) out << row.toMap().value(QStringLiteral("key")).toString();
    return out;
}

QVariantMap SectionSettingsModel::rowsByKey() const {
    QVariantMap out;
    for (const auto& row : rows()) {
        const auto map = row.toMap();
        out.insert(map.value(QStringLiteral("key")).toString(), map);
    }
    return out;
}

void SectionSettingsModel::setToggle(const QString& key, bool on) { setValue(key, switched(on)); }
void SectionSettingsModel::setText(const QString& key, const QString& text) { setValue(key, typed(text)); }
void SectionSettingsModel::chooseTag(const QString& key, const QString& tag) { setValue(key, chosen(tag)); }
void SectionSettingsModel::setTicked(const QString& key, const QString& optionValue, bool on) {
    setValue(key, ticked(value(key), optionValue, on));
}

RemotePickerModel* SectionSettingsModel::picker(const QString& key) {
    if (auto found = pickers_.find(key); found != pickers_.end() && found->second) return found->second;
    const auto* field = section_.field(key);
    if (!field || !field->isRemote() || !fieldSearch_ || !clock_) return nullptr;
    auto search = [search = fieldSearch_, key, self = QPointer<SectionSettingsModel>(this)](
                      QString query, std::optional<QString> cursor) -> QCoro::Task<std::optional<IntegrationOptionsPage>> {
        // The context as the draft stands when the request goes out.
        auto context = self ? self->context() : std::map<QString, QString>{};
        return search(key, std::move(query), std::move(cursor), std::move(context));
    };
    auto* made = new RemotePickerModel(*clock_, std::move(search),
                                       {.label = field->label, .isMulti = field->isMulti(), .clearable = !field->required,
                                        .value = value(key), .reloadKey = reloadKey(context()), .open = false},
                                       this);
    connect(made, &RemotePickerModel::valueEdited, this, [this, key](const IntegrationSettingValue& edited) { setValue(key, edited); });
    made->setEnabled(!isDisabled(*field));
    pickers_[key] = made;
    return made;
}

bool SectionSettingsModel::openInfo(const QString& key) const {
    const auto* field = section_.field(key);
    if (!field || !open_) return false;
    const auto info = infoOption(*field);
    if (!info || !info->url || !velto::integrations::isOpenableLink(*info->url)) return false;
    return open_(*info->url);
}

void SectionSettingsModel::syncPickers() {
    const auto key = reloadKey(context());
    for (const auto& [field, made] : pickers_) {
        if (!made) continue;
        made->setValue(value(field));
        made->setReloadKey(key);
        made->setEnabled(!isDisabled(*section_.field(field)));
    }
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
    syncPickers();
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
    syncPickers();
    emit changed();
}

}  // namespace velto::integrations::views
