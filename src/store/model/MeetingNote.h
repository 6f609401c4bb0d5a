#pragma once
// A meeting's generated note as the note writer and the store exchange it.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

struct NoteTemplateSummary {
    QString id;
    QString name;
    QString icon;
    QString color;
    std::optional<QString> slug;
    bool deleted = false;
    friend bool operator==(const NoteTemplateSummary&, const NoteTemplateSummary&) = default;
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
    };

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
};

// "key_point", "decision", "action_item", "open_question", "risk", "moment".
QString rawText(MeetingNote::Kind kind);
std::optional<MeetingNote::Kind> noteKindFromText(QStringView text);

}  // namespace velto
