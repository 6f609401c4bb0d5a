#pragma once
// A meeting's generated note as the note writer and the store exchange it, with the queries the
// note views and the export lay it out by, and the note's own JSON form (keys named as the fields:
// "overview", "followUpMessage", …, items "id", "kind", …; dates as ISO 8601 UTC with milliseconds).

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velto::store::model {

struct NoteTemplateSummary {
    QString id;
    QString name;
    QString icon;
    QString color;
    std::optional<QString> slug;
    bool deleted = false;
    friend bool operator==(const NoteTemplateSummary&, const NoteTemplateSummary&) = default;
    // The service's general-purpose template: the slug is exactly "general".
    [[nodiscard]] bool isGeneral() const { return slug == QStringLiteral("general"); }
    // {"id", "name", "icon", "color", "slug"?, "deleted"}.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// A note (or item) whose own JSON form lacks a required key, or has a value of another type.
struct NoteFormError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MeetingNote {
    enum class Kind { keyPoint, decision, actionItem, openQuestion, risk, moment };

    struct Item {
        QString id;
        Kind kind = Kind::keyPoint;
        QString text;
        std::optional<QString> ownerName;
        std::optional<QDateTime> dueAt;
        std::vector<QString> evidenceIds;  // transcript segment ids
        std::optional<QDateTime> completedAt;
        std::optional<QString> section;
        friend bool operator==(const Item&, const Item&) = default;

        [[nodiscard]] bool isCompleted() const { return completedAt.has_value(); }
        // No owner or an empty one → none; exactly "Me" → the "core.notes.owner.you" text; else as is.
        [[nodiscard]] std::optional<QString> ownerLabel() const;
        [[nodiscard]] nlohmann::ordered_json toJson() const;
        static Item fromJson(const nlohmann::json& value);
    };

    // One group of the layout by template sections: a section title (none for the last group of
    // items without a section) and its items in the note's order.
    using SectionGroup = std::pair<std::optional<QString>, std::vector<Item>>;

    QString overview;
    std::optional<QString> followUpMessage;
    QString modelId;
    QDateTime generatedAt;
    std::optional<QDateTime> reviewedAt;
    std::optional<QDateTime> editedAt;
    std::vector<Item> items;
    std::optional<NoteTemplateSummary> templateSummary;
    std::vector<QString> suggestedTags;
    std::optional<QString> tagsStatus;
    std::optional<QString> tagsError;
    std::optional<QString> language;
    std::optional<QString> generatedTitle;
    friend bool operator==(const MeetingNote&, const MeetingNote&) = default;

    // The items of one kind, in the note's order.
    [[nodiscard]] std::vector<Item> itemsOf(Kind kind) const;
    [[nodiscard]] bool isReviewed() const { return reviewedAt.has_value(); }
    [[nodiscard]] bool isEdited() const { return editedAt.has_value(); }
    // A template other than the general one, and at least one item with a section (empty counts).
    [[nodiscard]] bool usesTemplateSections() const;
    // The template's titles that items use (template order), then the items' other sections in
    // order of first use, each with its items (moments too); last, untitled, the items without a
    // section that are not moments. Titles compare exactly.
    [[nodiscard]] std::vector<SectionGroup> orderedSections(const std::vector<QString>& templateTitles) const;

    // Required: "overview", "modelId", "generatedAt", "items", "suggestedTags" (items: "id",
    // "kind", "text", "evidenceIds"); optional keys may be missing or null. Throws NoteFormError.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    static MeetingNote fromJson(const nlohmann::json& value);
};

// "key_point", "decision", "action_item", "open_question", "risk", "moment".
QString rawText(MeetingNote::Kind kind);
std::optional<MeetingNote::Kind> noteKindFromText(QStringView text);
// Every kind, in the order the views list them.
inline constexpr MeetingNote::Kind allNoteKinds[] = {MeetingNote::Kind::keyPoint,     MeetingNote::Kind::decision,
                                                     MeetingNote::Kind::actionItem,   MeetingNote::Kind::openQuestion,
                                                     MeetingNote::Kind::risk,         MeetingNote::Kind::moment};

}  // namespace velto::store::model
