#include "api/NoteTemplateRecords.h"

#include <QUuid>
#include <algorithm>

namespace velto::api {

namespace {
using ordered_json = nlohmann::ordered_json;

std::string templateText(const QString& text) { return text.toStdString(); }

template <class Enum>
Enum requiredEnum(const wire::json& value, std::string_view key, std::optional<Enum> (*parse)(QStringView)) {
    const QString text = wire::required<QString>(value, key);
    if (auto parsed = parse(text)) return *parsed;
    throw DecodingError(std::string(key) + ": unknown value " + text.toStdString());
}

accounts::model::PolicyFeature requiredFeature(const wire::json& value, std::string_view key) {
    const wire::json* member = wire::member(value, key);
    if (!member || member->is_null()) throw DecodingError("missing key " + std::string(key));
    try {
        return accounts::model::PolicyFeature::fromJson(*member);
    } catch (const std::exception& error) {
        throw DecodingError(std::string(key) + ": " + error.what());
    }
}
}  // namespace

QString trimmedText(const QString& text) { return text.trimmed(); }

QString rawText(NoteTemplate::Kind kind) {
    return kind == NoteTemplate::Kind::custom ? QStringLiteral("custom") : QStringLiteral("standard");
}

QString rawText(NoteTemplate::Visibility visibility) {
    return visibility == NoteTemplate::Visibility::organization ? QStringLiteral("organization") : QStringLiteral("private");
}

std::optional<NoteTemplate::Kind> noteTemplateKindFromText(QStringView text) {
    if (text == u"standard") return NoteTemplate::Kind::standard;
    if (text == u"custom") return NoteTemplate::Kind::custom;
    return std::nullopt;
}

std::optional<NoteTemplate::Visibility> noteTemplateVisibilityFromText(QStringView text) {
    if (text == u"private") return NoteTemplate::Visibility::privately;
    if (text == u"organization") return NoteTemplate::Visibility::organization;
    return std::nullopt;
}

QString rawText(NoteTemplateColor color) {
    switch (color) {
        case NoteTemplateColor::gray: return QStringLiteral("gray");
        case NoteTemplateColor::blue: return QStringLiteral("blue");
        case NoteTemplateColor::teal: return QStringLiteral("teal");
        case NoteTemplateColor::green: return QStringLiteral("green");
        case NoteTemplateColor::amber: return QStringLiteral("amber");
        case NoteTemplateColor::red: return QStringLiteral("red");
        case NoteTemplateColor::pink: return QStringLiteral("pink");
        case NoteTemplateColor::violet: return QStringLiteral("violet");
    }
    return QStringLiteral("gray");
}

std::optional<NoteTemplateColor> noteTemplateColorFromText(QStringView text) {
    for (NoteTemplateColor color : allNoteTemplateColors)
        if (rawText(color) == text) return color;
    return std::nullopt;
}

// ---- NoteTemplate

NoteTemplate::Section NoteTemplate::Section::make() {
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), {}, {}};
}

ordered_json NoteTemplate::Section::toJson() const {
    return {{"id", templateText(id)}, {"title", templateText(title)}, {"description", templateText(description)}};
}

NoteTemplate::Section NoteTemplate::Section::fromJson(const wire::json& value) {
    wire::requireObject(value, "section");
    return {wire::required<QString>(value, "id"), wire::required<QString>(value, "title"),
            wire::required<QString>(value, "description")};
}

NoteTemplate NoteTemplate::fromJson(const wire::json& value) {
    wire::requireObject(value, "template");
    NoteTemplate t;
    t.id = wire::required<QString>(value, "id");
    t.type = requiredEnum<Kind>(value, "type", &noteTemplateKindFromText);
    t.slug = wire::optional<QString>(value, "slug");
    t.name = wire::required<QString>(value, "name");
    t.icon = wire::required<QString>(value, "icon");
    t.color = wire::required<QString>(value, "color");
    t.category = wire::optional<QString>(value, "category");
    t.description = wire::optional<QString>(value, "description");
    t.instructions = wire::optional<QString>(value, "instructions");
    t.sections = wire::required<std::vector<Section>>(value, "sections");
    if (auto visibility = wire::optional<QString>(value, "visibility")) {
        t.visibility = noteTemplateVisibilityFromText(*visibility);
        if (!t.visibility) throw DecodingError("visibility: unknown value " + visibility->toStdString());
    }
    t.ownerName = wire::optional<QString>(value, "owner_name");
    t.isMine = wire::required<bool>(value, "is_mine");
    t.canEdit = requiredFeature(value, "can_edit");
    t.canDelete = requiredFeature(value, "can_delete");
    return t;
}

ordered_json NoteTemplate::toJson() const {
    ordered_json out;
    out["id"] = templateText(id);
    out["type"] = templateText(rawText(type));
    if (slug) out["slug"] = templateText(*slug);
    out["name"] = templateText(name);
    out["icon"] = templateText(icon);
    out["color"] = templateText(color);
    if (category) out["category"] = templateText(*category);
    if (description) out["description"] = templateText(*description);
    if (instructions) out["instructions"] = templateText(*instructions);
    out["sections"] = ordered_json::array();
    for (const Section& section : sections) out["sections"].push_back(section.toJson());
    if (visibility) out["visibility"] = templateText(rawText(*visibility));
    if (ownerName) out["owner_name"] = templateText(*ownerName);
    out["is_mine"] = isMine;
    out["can_edit"] = canEdit.toJson();
    out["can_delete"] = canDelete.toJson();
    return out;
}

// ---- Groups

NoteTemplateGroup NoteTemplate::group() const { return NoteTemplateGroup::of(*this); }

NoteTemplateGroup NoteTemplateGroup::of(const NoteTemplate& t) {
    if (t.isGeneral()) return general();
    if (t.type == NoteTemplate::Kind::custom) return t.isMine ? mine() : shared();
    return categoryGroup(t.category.value_or(QString()));
}

std::vector<std::pair<NoteTemplateGroup, std::vector<NoteTemplate>>> NoteTemplateGroup::grouped(
    const std::vector<NoteTemplate>& templates) {
    std::vector<NoteTemplateGroup> order{general(), mine(), shared()};
    for (const NoteTemplate& t : templates) {
        if (!t.isStandard() || t.isGeneral()) continue;
        const NoteTemplateGroup group = of(t);
        if (std::find(order.begin(), order.end(), group) == order.end()) order.push_back(group);
    }
    std::vector<std::pair<NoteTemplateGroup, std::vector<NoteTemplate>>> result;
    for (const NoteTemplateGroup& group : order) {
        std::vector<NoteTemplate> members;
        for (const NoteTemplate& t : templates)
            if (of(t) == group) members.push_back(t);
        if (!members.empty()) result.emplace_back(group, std::move(members));
    }
    return result;
}

// ---- Drafts

NoteTemplateDraft NoteTemplateDraft::from(const NoteTemplate& t) {
    return {t.name,
            t.icon,
            t.color,
            t.description.value_or(QString()),
            t.instructions.value_or(QString()),
            t.sections,
            t.visibility.value_or(NoteTemplate::Visibility::privately)};
}

bool NoteTemplateDraft::isValid() const {
    if (trimmedText(name).isEmpty() || icon.isEmpty() || sections.empty()) return false;
    return std::all_of(sections.begin(), sections.end(),
                       [](const NoteTemplate::Section& s) { return !trimmedText(s.title).isEmpty(); });
}

ordered_json NoteTemplateDraft::toJson() const {
    const auto textOrNull = [](const QString& text) -> ordered_json {
        const QString trimmed = trimmedText(text);
        return trimmed.isEmpty() ? ordered_json(nullptr) : ordered_json(templateText(trimmed));
    };
    ordered_json out;
    out["name"] = templateText(trimmedText(name));
    out["icon"] = templateText(icon);
    out["color"] = templateText(color);
    out["visibility"] = templateText(rawText(visibility));
    out["description"] = textOrNull(description);
    out["instructions"] = textOrNull(instructions);
    out["sections"] = ordered_json::array();
    for (const NoteTemplate::Section& section : sections) {
        ordered_json s;
        if (!section.id.isEmpty()) s["id"] = templateText(section.id);
        s["title"] = templateText(trimmedText(section.title));
        s["description"] = templateText(trimmedText(section.description));
        out["sections"].push_back(std::move(s));
    }
    return out;
}

}  // namespace velto::api
