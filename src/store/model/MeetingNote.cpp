#include "store/model/MeetingNote.h"

namespace velto::store::model {

QString rawText(MeetingNote::Kind kind) {
    switch (kind) {
        case MeetingNote::Kind::keyPoint: return QStringLiteral("key_point");
        case MeetingNote::Kind::decision: return QStringLiteral("decision");
        case MeetingNote::Kind::actionItem: return QStringLiteral("action_item");
        case MeetingNote::Kind::openQuestion: return QStringLiteral("open_question");
        case MeetingNote::Kind::risk: return QStringLiteral("risk");
        case MeetingNote::Kind::moment: return QStringLiteral("moment");
    }
    return QStringLiteral("moment");
}

std::optional<MeetingNote::Kind> noteKindFromText(QStringView text) {
    using K = MeetingNote::Kind;
    for (K k : {K::keyPoint, K::decision, K::actionItem, K::openQuestion, K::risk, K::moment})
        if (rawText(k) == text) return k;
    return std::nullopt;
}

}  // namespace velto::store::model

#include "core/Dates.h"
#include "core/Strings.h"

#include <algorithm>

namespace velto::store::model {

namespace {
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

std::string str(const QString& text) { return text.toStdString(); }

const json* memberOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void bad(const char* key, const char* what) { throw NoteFormError(std::string(key) + ": " + what); }

QString textValue(const json& value, const char* key) {
    if (!value.is_string()) bad(key, "expected a text");
    return QString::fromStdString(value.get<std::string>());
}

QDateTime dateValue(const json& value, const char* key) {
    if (!value.is_string()) bad(key, "expected a date");
    if (auto date = core::dates::parseInternetDateTime(std::string_view(value.get_ref<const std::string&>()))) return *date;
    bad(key, "not a date");
}

std::vector<QString> textList(const json& value, const char* key) {
    if (!value.is_array()) bad(key, "expected a list");
    std::vector<QString> out;
    for (const json& element : value) out.push_back(textValue(element, key));
    return out;
}

const json& requiredMember(const json& object, const char* key) {
    const json* value = memberOf(object, key);
    if (!value) bad(key, "missing");
    return *value;
}

std::optional<QString> optionalText(const json& object, const char* key) {
    const json* value = memberOf(object, key);
    return value ? std::optional(textValue(*value, key)) : std::nullopt;
}

std::optional<QDateTime> optionalDate(const json& object, const char* key) {
    const json* value = memberOf(object, key);
    return value ? std::optional(dateValue(*value, key)) : std::nullopt;
}

void putText(ordered_json& out, const char* key, const std::optional<QString>& value) {
    if (value) out[key] = str(*value);
}

void putDate(ordered_json& out, const char* key, const std::optional<QDateTime>& value) {
    if (value) out[key] = core::dates::formatInternetDateTime(*value);
}

ordered_json textArray(const std::vector<QString>& texts) {
    ordered_json out = ordered_json::array();
    for (const QString& text : texts) out.push_back(str(text));
    return out;
}

NoteTemplateSummary summaryFromJson(const json& value) {
    if (!value.is_object()) bad("template", "expected an object");
    NoteTemplateSummary summary;
    summary.id = textValue(requiredMember(value, "id"), "id");
    summary.name = textValue(requiredMember(value, "name"), "name");
    summary.icon = textValue(requiredMember(value, "icon"), "icon");
    summary.color = textValue(requiredMember(value, "color"), "color");
    summary.slug = optionalText(value, "slug");
    const json& deleted = requiredMember(value, "deleted");
    if (!deleted.is_boolean()) bad("deleted", "expected a Boolean");
    summary.deleted = deleted.get<bool>();
    return summary;
}
}  // namespace

ordered_json NoteTemplateSummary::toJson() const {
    ordered_json out;
    out["id"] = str(id);
    out["name"] = str(name);
    out["icon"] = str(icon);
    out["color"] = str(color);
    if (slug) out["slug"] = str(*slug);
    out["deleted"] = deleted;
    return out;
}

std::optional<QString> MeetingNote::Item::ownerLabel() const {
    if (!ownerName || ownerName->isEmpty()) return std::nullopt;
    if (*ownerName == QLatin1String("Me")) return core::strings::text("core.notes.owner.you");
    return ownerName;
}

ordered_json MeetingNote::Item::toJson() const {
    ordered_json out;
    out["id"] = str(id);
    out["kind"] = str(rawText(kind));
    out["text"] = str(text);
    putText(out, "ownerName", ownerName);
    putDate(out, "dueAt", dueAt);
    out["evidenceIds"] = textArray(evidenceIds);
    putDate(out, "completedAt", completedAt);
    putText(out, "section", section);
    return out;
}

MeetingNote::Item MeetingNote::Item::fromJson(const json& value) {
    if (!value.is_object()) bad("item", "expected an object");
    Item item;
    item.id = textValue(requiredMember(value, "id"), "id");
    const QString kind = textValue(requiredMember(value, "kind"), "kind");
    const auto parsed = noteKindFromText(kind);
    if (!parsed) bad("kind", "unknown value");
    item.kind = *parsed;
    item.text = textValue(requiredMember(value, "text"), "text");
    item.ownerName = optionalText(value, "ownerName");
    item.dueAt = optionalDate(value, "dueAt");
    item.evidenceIds = textList(requiredMember(value, "evidenceIds"), "evidenceIds");
    item.completedAt = optionalDate(value, "completedAt");
    item.section = optionalText(value, "section");
    return item;
}

std::vector<MeetingNote::Item> MeetingNote::itemsOf(Kind kind) const {
    std::vector<Item> out;
    std::copy_if(items.begin(), items.end(), std::back_inserter(out), [kind](const Item& item) { return item.kind == kind; });
    return out;
}

bool MeetingNote::usesTemplateSections() const {
    if (!templateSummary || templateSummary->isGeneral()) return false;
    return std::any_of(items.begin(), items.end(), [](const Item& item) { return item.section.has_value(); });
}

std::vector<MeetingNote::SectionGroup> MeetingNote::orderedSections(const std::vector<QString>& templateTitles) const {
    const auto used = [this](const QString& title) {
        return std::any_of(items.begin(), items.end(), [&title](const Item& item) { return item.section == title; });
    };
    std::vector<QString> titles;
    const auto listed = [&titles](const QString& title) { return std::find(titles.begin(), titles.end(), title) != titles.end(); };
    for (const QString& title : templateTitles)
        if (used(title) && !listed(title)) titles.push_back(title);
    for (const Item& item : items)
        if (item.section && !listed(*item.section)) titles.push_back(*item.section);

    std::vector<SectionGroup> groups;
    for (const QString& title : titles) {
        std::vector<Item> members;
        std::copy_if(items.begin(), items.end(), std::back_inserter(members), [&title](const Item& item) { return item.section == title; });
        groups.emplace_back(title, std::move(members));
    }
    std::vector<Item> rest;
    std::copy_if(items.begin(), items.end(), std::back_inserter(rest),
                 [](const Item& item) { return !item.section && item.kind != Kind::moment; });
    if (!rest.empty()) groups.emplace_back(std::nullopt, std::move(rest));
    return groups;
}

ordered_json MeetingNote::toJson() const {
    ordered_json out;
    out["overview"] = str(overview);
    putText(out, "followUpMessage", followUpMessage);
    out["modelId"] = str(modelId);
    out["generatedAt"] = core::dates::formatInternetDateTime(generatedAt);
    putDate(out, "reviewedAt", reviewedAt);
    putDate(out, "editedAt", editedAt);
    out["items"] = ordered_json::array();
    for (const Item& item : items) out["items"].push_back(item.toJson());
    if (templateSummary) out["template"] = templateSummary->toJson();
    out["suggestedTags"] = textArray(suggestedTags);
    putText(out, "tagsStatus", tagsStatus);
    putText(out, "tagsError", tagsError);
    putText(out, "language", language);
    putText(out, "generatedTitle", generatedTitle);
    return out;
}

MeetingNote MeetingNote::fromJson(const json& value) {
    if (!value.is_object()) bad("note", "expected an object");
    MeetingNote note;
    note.overview = textValue(requiredMember(value, "overview"), "overview");
    note.followUpMessage = optionalText(value, "followUpMessage");
    note.modelId = textValue(requiredMember(value, "modelId"), "modelId");
    note.generatedAt = dateValue(requiredMember(value, "generatedAt"), "generatedAt");
    note.reviewedAt = optionalDate(value, "reviewedAt");
    note.editedAt = optionalDate(value, "editedAt");
    const json& items = requiredMember(value, "items");
    if (!items.is_array()) bad("items", "expected a list");
    for (const json& item : items) note.items.push_back(Item::fromJson(item));
    if (const json* summary = memberOf(value, "template")) note.templateSummary = summaryFromJson(*summary);
    note.suggestedTags = textList(requiredMember(value, "suggestedTags"), "suggestedTags");
    note.tagsStatus = optionalText(value, "tagsStatus");
    note.tagsError = optionalText(value, "tagsError");
    note.language = optionalText(value, "language");
    note.generatedTitle = optionalText(value, "generatedTitle");
    return note;
}

}  // namespace velto::store::model
