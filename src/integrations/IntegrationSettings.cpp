#include "integrations/IntegrationSettings.h"

#include "integrations/MemberReading.h"

#include <QHashFunctions>
#include <QStringList>
#include <algorithm>

namespace velto::integrations {

namespace wire = api::wire;
using api::DecodingError;
using wire::json;
using reading::memberOr;
using ojson = nlohmann::ordered_json;

namespace {

bool containsText(const std::vector<QString>& list, const QString& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

QString joined(const std::vector<QString>& items) {
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const QString& item : items) list.append(item);
    return list.join(QLatin1Char(','));
}

}  // namespace

std::optional<QUrl> parsedURL(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// ---- Remote options

IntegrationRemoteOption IntegrationRemoteOption::fromJson(const json& value) {
    wire::requireObject(value, "option");
    IntegrationRemoteOption out;
    out.id = wire::required<QString>(value, "id");
    out.label = wire::required<QString>(value, "label");
    if (const auto text = wire::lenient<QString>(value, "url")) out.url = parsedURL(*text);
    return out;
}

ojson IntegrationRemoteOption::toJson() const {
    ojson out;
    out["id"] = id.toStdString();
    out["label"] = label.toStdString();
    if (url) out["url"] = url->toString(QUrl::FullyEncoded).toStdString();
    return out;
}

size_t qHash(const IntegrationRemoteOption& option, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, option.id);
    seed = combine(seed, option.label);
    seed = combine(seed, option.url ? 1 : 0);
    if (option.url) seed = combine(seed, *option.url);
    return seed;
}

IntegrationOptionsPage IntegrationOptionsPage::fromJson(const json& value) {
    wire::requireObject(value, "options page");
    return {wire::required<std::vector<IntegrationRemoteOption>>(value, "options"),
            wire::optional<QString>(value, "next_cursor")};
}

// ---- Setting values

QString IntegrationSettingValue::textValue() const {
    const auto* text = std::get_if<0>(&payload_);
    return text ? *text : QString();
}

bool IntegrationSettingValue::isOn() const {
    const auto* on = std::get_if<1>(&payload_);
    return on && *on;
}

std::vector<QString> IntegrationSettingValue::listValue() const {
    const auto* list = std::get_if<2>(&payload_);
    return list ? *list : std::vector<QString>{};
}

std::vector<IntegrationRemoteOption> IntegrationSettingValue::remoteOptions() const {
    if (const auto* one = std::get_if<3>(&payload_)) return {*one};
    if (const auto* many = std::get_if<4>(&payload_)) return *many;
    return {};
}

bool IntegrationSettingValue::isEmpty() const {
    switch (kind()) {
    case Kind::text: return std::get<0>(payload_).isEmpty();
    case Kind::list: return std::get<2>(payload_).empty();
    case Kind::options: return std::get<4>(payload_).empty();
    case Kind::none: return true;
    case Kind::toggle:
    case Kind::option: return false;
    }
    return true;
}

std::optional<QString> IntegrationSettingValue::contextValue() const {
    switch (kind()) {
    case Kind::text: return std::get<0>(payload_);
    case Kind::toggle: return std::get<1>(payload_) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::list: return joined(std::get<2>(payload_));
    case Kind::option: return std::get<3>(payload_).id;
    case Kind::options: {
        std::vector<QString> ids;
        for (const auto& option : std::get<4>(payload_)) ids.push_back(option.id);
        return joined(ids);
    }
    case Kind::none: break;
    }
    return std::nullopt;
}

std::map<QString, QString> IntegrationSettingValue::contextValues(const std::map<QString, IntegrationSettingValue>& values) {
    std::map<QString, QString> out;
    for (const auto& [key, value] : values)
        if (auto text = value.contextValue(); text && !text->isEmpty()) out.emplace(key, std::move(*text));
    return out;
}

IntegrationSettingValue IntegrationSettingValue::fromJson(const json& value) {
    if (value.is_null()) return none();
    if (value.is_boolean()) return toggle(value.get<bool>());
    if (value.is_string()) return text(QString::fromStdString(value.get_ref<const std::string&>()));
    if (value.is_array()) {
        if (std::all_of(value.begin(), value.end(), [](const json& element) { return element.is_string(); }))
            return list(wire::decode<std::vector<QString>>(value));
        return options(wire::decode<std::vector<IntegrationRemoteOption>>(value));
    }
    if (value.is_object()) return option(IntegrationRemoteOption::fromJson(value));
    throw DecodingError("expected a setting value");
}

ojson IntegrationSettingValue::toJson() const {
    switch (kind()) {
    case Kind::text: return std::get<0>(payload_).toStdString();
    case Kind::toggle: return std::get<1>(payload_);
    case Kind::list: {
        ojson out = ojson::array();
        for (const QString& item : std::get<2>(payload_)) out.push_back(item.toStdString());
        return out;
    }
    case Kind::option: return std::get<3>(payload_).toJson();
    case Kind::options: {
        ojson out = ojson::array();
        for (const auto& option : std::get<4>(payload_)) out.push_back(option.toJson());
        return out;
    }
    case Kind::none: break;
    }
    return nullptr;
}

IntegrationSettingValue valueOf(const IntegrationSettingValues& values, const QString& key) {
    const auto it = values.find(key);
    return it == values.end() ? IntegrationSettingValue::none() : it->second;
}

// ---- The definition's records

using Definition = IntegrationSettingsDefinition;

Definition::Group Definition::Group::fromJson(const json& value) {
    wire::requireObject(value, "group");
    return {wire::required<QString>(value, "key"), wire::required<QString>(value, "label")};
}

Definition::Field::Option Definition::Field::Option::fromJson(const json& value) {
    wire::requireObject(value, "field option");
    return {wire::required<QString>(value, "value"), wire::required<QString>(value, "label")};
}

Definition::Field::DependsOn Definition::Field::DependsOn::fromJson(const json& value) {
    wire::requireObject(value, "rule");
    DependsOn out;
    out.field = wire::required<QString>(value, "field");
    out.operatorName = wire::required<QString>(value, "operator");
    out.value = memberOr(value, "value", IntegrationSettingValue::none());
    return out;
}

Definition::Field Definition::Field::fromJson(const json& value) {
    wire::requireObject(value, "field");
    Field out;
    out.key = wire::required<QString>(value, "key");
    out.label = wire::required<QString>(value, "label");
    out.kind = wire::required<QString>(value, "kind");
    out.help = wire::optional<QString>(value, "help");
    out.source = wire::required<QString>(value, "source");
    out.options = memberOr(value, "options", std::vector<Option>{});
    out.defaultValue = memberOr(value, "default", IntegrationSettingValue::none());
    out.required = memberOr(value, "required", false);
    out.readOnly = memberOr(value, "read_only", false);
    out.optionsFrom = wire::optional<QString>(value, "options_from");
    out.dependsOn = wire::optional<DependsOn>(value, "depends_on");
    return out;
}

Definition::Section Definition::Section::fromJson(const json& value) {
    wire::requireObject(value, "section");
    Section out;
    out.key = wire::required<QString>(value, "key");
    out.title = wire::required<QString>(value, "title");
    out.description = wire::optional<QString>(value, "description");
    out.group = wire::optional<QString>(value, "group");
    out.fields = wire::required<std::vector<Field>>(value, "fields");
    out.enabledBy = wire::optional<QString>(value, "enabled_by");
    return out;
}

Definition::OptionSource Definition::OptionSource::fromJson(const json& value) {
    wire::requireObject(value, "option source");
    return {wire::required<QString>(value, "key"), wire::required<std::vector<QString>>(value, "depends_on")};
}

Definition::MessageTarget Definition::MessageTarget::fromJson(const json& value) {
    wire::requireObject(value, "message target");
    return {wire::required<QString>(value, "option_source"), wire::optional<QString>(value, "default_section"),
            wire::optional<QString>(value, "default_field")};
}

Definition::DocumentTarget Definition::DocumentTarget::fromJson(const json& value) {
    wire::requireObject(value, "document target");
    return {wire::required<QString>(value, "option_source"), wire::optional<QString>(value, "picked_section"),
            wire::optional<QString>(value, "picked_field")};
}

Definition::KnowledgePicker Definition::KnowledgePicker::fromJson(const json& value) {
    wire::requireObject(value, "knowledge picker");
    return {wire::required<QString>(value, "option_source"), memberOr(value, "share_more_by_reconnecting", false)};
}

Definition Definition::fromJson(const json& value) {
    wire::requireObject(value, "settings");
    Definition out;
    out.version = wire::required<int64_t>(value, "version");
    out.groups = wire::required<std::vector<Group>>(value, "groups");
    out.sections = wire::required<std::vector<Section>>(value, "sections");
    out.optionSources = memberOr(value, "option_sources", std::vector<OptionSource>{});
    out.messageTarget = wire::optional<MessageTarget>(value, "message_target");
    out.documentTarget = wire::optional<DocumentTarget>(value, "document_target");
    out.knowledgePicker = wire::lenient<KnowledgePicker>(value, "knowledge_picker");
    return out;
}

// ---- Rules

bool Definition::Field::DependsOn::isSatisfied(const IntegrationSettingValue& current) const {
    using Kind = IntegrationSettingValue::Kind;
    const auto equals = [&] {
        if (current.kind() == Kind::list && value.kind() == Kind::text) return containsText(current.listValue(), value.textValue());
        return current == value;
    };
    if (operatorName == QLatin1String("is_set")) return current.kind() == Kind::toggle ? current.isOn() : !current.isEmpty();
    if (operatorName == QLatin1String("equals")) return equals();
    if (operatorName == QLatin1String("not_equals")) return !equals();
    if (operatorName == QLatin1String("in")) {
        const std::vector<QString> allowed = value.listValue();
        if (current.kind() == Kind::text) return containsText(allowed, current.textValue());
        if (current.kind() == Kind::list) {
            const auto items = current.listValue();
            return std::any_of(items.begin(), items.end(), [&](const QString& item) { return containsText(allowed, item); });
        }
        return false;
    }
    return true;
}

bool Definition::Field::isSupported() const {
    static const QSet<QString> supported{QStringLiteral("text"), QStringLiteral("toggle"), QStringLiteral("choice"),
                                         QStringLiteral("multi_choice"), QStringLiteral("info")};
    return supported.contains(kind);
}

bool Definition::Field::isDependencySatisfied(const IntegrationSettingValues& values) const {
    return !dependsOn || dependsOn->isSatisfied(valueOf(values, dependsOn->field));
}

const Definition::Field* Definition::Section::field(const QString& fieldKey) const {
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == fieldKey; });
    return it == fields.end() ? nullptr : &*it;
}

bool Definition::Section::isFieldVisible(const Field& start, const IntegrationSettingValues& values) const {
    QSet<QString> visited;
    const Field* current = &start;
    while (current->dependsOn) {
        if (visited.contains(current->key)) return false;  // a cycle never shows
        visited.insert(current->key);
        const Field::DependsOn& rule = *current->dependsOn;
        if (!rule.isSatisfied(valueOf(values, rule.field))) return false;
        current = field(rule.field);
        if (!current) return true;  // the chain ends at a key without a field
    }
    return true;
}

bool Definition::Section::isSwitchedOn(const Field& f, const IntegrationSettingValues& values) const {
    if (!enabledBy || f.key == *enabledBy) return true;
    return valueOf(values, *enabledBy) == IntegrationSettingValue::toggle(true);
}

bool Definition::Section::isFieldActive(const Field& f, const IntegrationSettingValues& values) const {
    return isSwitchedOn(f, values) && isFieldVisible(f, values);
}

QSet<QString> Definition::Section::missingRequiredKeys(const IntegrationSettingValues& values) const {
    QSet<QString> missing;
    for (const Field& f : fields)
        if (f.required && isSwitchedOn(f, values) && isFieldVisible(f, values) && valueOf(values, f.key).isEmpty())
            missing.insert(f.key);
    return missing;
}

const Definition::Section* Definition::section(const QString& sectionKey) const {
    const auto it = std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.key == sectionKey; });
    return it == sections.end() ? nullptr : &*it;
}

const Definition::OptionSource* Definition::optionSource(const QString& sourceKey) const {
    const auto it = std::find_if(optionSources.begin(), optionSources.end(), [&](const OptionSource& s) { return s.key == sourceKey; });
    return it == optionSources.end() ? nullptr : &*it;
}

std::optional<QString> Definition::messageTargetHelp() const {
    if (!messageTarget || !messageTarget->defaultSection || !messageTarget->defaultField) return std::nullopt;
    const Section* target = section(*messageTarget->defaultSection);
    if (!target) return std::nullopt;
    const Field* f = target->field(*messageTarget->defaultField);
    return f ? f->help : std::nullopt;
}

std::vector<Definition::Field> Definition::dependentFields(const QString& changedKey, const Section& in) const {
    std::vector<Field> out;
    for (const Field& f : in.fields) {
        if (!f.optionsFrom) continue;
        const OptionSource* source = optionSource(*f.optionsFrom);
        if (source && containsText(source->dependsOn, changedKey)) out.push_back(f);
    }
    return out;
}

}  // namespace velto::integrations
