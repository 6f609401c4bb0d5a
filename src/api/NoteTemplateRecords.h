#pragma once
// Note templates as the service sends them ("note-templates"), the draft the template editor
// sends to create or change one, their colours, and the headings a template list is shown under.
//  NoteTemplate       strict: a required member missing, null or of another type, an optional one
//                     of another type, or a "type"/"visibility" outside its list fails the whole
//                     answer. "color" and "icon" are kept exactly as sent.
//  NoteTemplateDraft  only written: name, descriptions, instructions and section titles trimmed of
//                     Unicode white space and line breaks; a blank description or instructions is
//                     null; a section's "id" is left out only when empty; the icon is never trimmed.
#include "accounts/model/Policy.h"
#include "api/Decoding.h"
#include "store/model/MeetingNote.h"

#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace velto::api {

struct NoteTemplateGroup;

struct NoteTemplate {
    enum class Kind { standard, custom };
    enum class Visibility { privately, organization };  // "private", "organization"

    struct Section {
        QString id;
        QString title;
        QString description;

        // A new section: a fresh lower-case UUID, empty title and description.
        static Section make();
        bool operator==(const Section&) const = default;
        [[nodiscard]] nlohmann::ordered_json toJson() const;
        static Section fromJson(const wire::json& value);
    };

    static inline const QString generalSlug = QStringLiteral("general");

    QString id;
    Kind type = Kind::standard;
    std::optional<QString> slug;
    QString name;
    QString icon;
    QString color;
    std::optional<QString> category;
    std::optional<QString> description;
    std::optional<QString> instructions;
    std::vector<Section> sections;
    std::optional<Visibility> visibility;
    std::optional<QString> ownerName;
    bool isMine = false;
    accounts::model::PolicyFeature canEdit;
    accounts::model::PolicyFeature canDelete;

    bool operator==(const NoteTemplate&) const = default;
    [[nodiscard]] bool isStandard() const { return type == Kind::standard; }
    // The slug is exactly "general".
    [[nodiscard]] bool isGeneral() const { return slug == generalSlug; }
    // The heading it is listed under (NoteTemplateGroup::of).
    [[nodiscard]] NoteTemplateGroup group() const;
    // The same keys as read; absent optional members left out.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static NoteTemplate fromJson(const wire::json& value);
};

QString rawText(NoteTemplate::Kind kind);
QString rawText(NoteTemplate::Visibility visibility);
std::optional<NoteTemplate::Kind> noteTemplateKindFromText(QStringView text);
std::optional<NoteTemplate::Visibility> noteTemplateVisibilityFromText(QStringView text);

// The colours of the editor's palette, in its order; a colour's text is its name.
enum class NoteTemplateColor { gray, blue, teal, green, amber, red, pink, violet };
inline constexpr std::array<NoteTemplateColor, 8> allNoteTemplateColors{
    NoteTemplateColor::gray, NoteTemplateColor::blue, NoteTemplateColor::teal, NoteTemplateColor::green,
    NoteTemplateColor::amber, NoteTemplateColor::red, NoteTemplateColor::pink, NoteTemplateColor::violet};
QString rawText(NoteTemplateColor color);
// Exact text only: "Blue" or " blue" is no colour.
std::optional<NoteTemplateColor> noteTemplateColorFromText(QStringView text);

// The heading a template is listed under: a standard category (its exact text, empty when the
// template has none), the general-purpose template, the user's own, or those others shared.
struct NoteTemplateGroup {
    enum class Case { category, general, mine, shared };
    Case kind = Case::general;
    QString category;  // only for Case::category

    static NoteTemplateGroup categoryGroup(QString text) { return {Case::category, std::move(text)}; }
    static NoteTemplateGroup general() { return {Case::general, {}}; }
    static NoteTemplateGroup mine() { return {Case::mine, {}}; }
    static NoteTemplateGroup shared() { return {Case::shared, {}}; }

    friend bool operator==(const NoteTemplateGroup& a, const NoteTemplateGroup& b) {
        return a.kind == b.kind && (a.kind != Case::category || a.category == b.category);
    }

    // The template's group: slug "general" first, then custom (mine or shared), else its category.
    static NoteTemplateGroup of(const NoteTemplate& noteTemplate);
    // general, mine, shared, then each category in order of first appearance among the standard
    // templates; only groups that hold a template, each keeping the input order.
    static std::vector<std::pair<NoteTemplateGroup, std::vector<NoteTemplate>>> grouped(const std::vector<NoteTemplate>& templates);
};

struct NoteTemplateDraft {
    QString name;
    QString icon;
    QString color;
    QString description;   // empty: none
    QString instructions;  // empty: none
    std::vector<NoteTemplate::Section> sections;
    NoteTemplate::Visibility visibility = NoteTemplate::Visibility::privately;

    // From a template: absent description and instructions become empty, absent visibility private.
    static NoteTemplateDraft from(const NoteTemplate& noteTemplate);
    bool operator==(const NoteTemplateDraft&) const = default;
    // A trimmed name, an icon (white space counts), and at least one section, each titled once trimmed.
    [[nodiscard]] bool isValid() const;
    // The body of a create or an update; it does not check validity.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// Leading and trailing Unicode white space and line breaks removed.
QString trimmedText(const QString& text);

}  // namespace velto::api
