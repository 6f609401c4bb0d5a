#include "integrations/views/FieldValueRules.h"

#include <QStringList>
#include <algorithm>

namespace velto::integrations::views {

FieldControl controlFor(const IntegrationSettingsDefinition::Field& field) {
    if (field.isRemote()) return field.readOnly ? FieldControl::summary : FieldControl::remotePicker;
    if (field.kind == QLatin1String("toggle")) return FieldControl::switchRow;
    if (field.kind == QLatin1String("choice")) return FieldControl::choice;
    if (field.kind == QLatin1String("multi_choice")) return FieldControl::checkboxes;
    if (field.kind == QLatin1String("text")) return FieldControl::text;
    return FieldControl::none;
}

IntegrationSettingValue switched(bool on) { return IntegrationSettingValue::toggle(on); }

std::vector<ChoiceItem> choiceItems(const IntegrationSettingsDefinition::Field& field) {
    std::vector<ChoiceItem> items;
    if (!field.required) items.push_back({QString(), QStringLiteral("\u2014")});
    for (const auto& option : field.options) items.push_back({option.value, option.label});
    return items;
}

IntegrationSettingValue chosen(const QString& tag) {
    return tag.isEmpty() ? IntegrationSettingValue::none() : IntegrationSettingValue::text(tag);
}

IntegrationSettingValue ticked(const IntegrationSettingValue& current, const QString& optionValue, bool on) {
    auto list = current.listValue();
    if (on) {
        list.push_back(optionValue);
    } else {
        list.erase(std::remove(list.begin(), list.end(), optionValue), list.end());
    }
    return IntegrationSettingValue::list(std::move(list));
}

IntegrationSettingValue typed(const QString& text) { return IntegrationSettingValue::text(text); }

namespace {
QString escaped(QString text) {
    text.replace(QLatin1Char('%'), QLatin1String("%25"));
    text.replace(QLatin1Char('&'), QLatin1String("%26"));
    text.replace(QLatin1Char('='), QLatin1String("%3D"));
    return text;
}
}  // namespace

QString reloadKey(const std::map<QString, QString>& context) {
    QStringList pairs;
    for (const auto& [key, value] : context) pairs << escaped(key) + QLatin1Char('=') + escaped(value);
    return pairs.join(QLatin1Char('&'));
}

QString optionsSummary(const IntegrationSettingValue& value) {
    QStringList labels;
    for (const auto& option : value.remoteOptions()) labels << option.label;
    return labels.join(QStringLiteral(", "));
}

}  // namespace velto::integrations::views
