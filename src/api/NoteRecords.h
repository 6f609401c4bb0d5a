#pragma once
// The service's forms of a meeting's notebook and of its stored note.
//  MeetingNotebook     {"text", "revision"}: the body of a save and the service's answer; both
//                      members required when read, both always written.
//  StoredNoteResponse  the note as the service stores it; meetingNote() turns it into the
//                      application's MeetingNote (evidence by the line's client id when the
//                      service knows it, else by the service's segment id).
// Decoding is strict: a required member missing, null or of another type, an optional one of
// another type, an unknown item kind or a bad date fails the whole answer.
#include "api/Decoding.h"
#include "store/model/MeetingNote.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::api {

struct MeetingNotebook {
    QString text;
    int64_t revision = 0;

    static MeetingNotebook fromJson(const wire::json& value);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    friend bool operator==(const MeetingNotebook&, const MeetingNotebook&) = default;
};

// {"id", "name", "icon", "color", "slug"?, "deleted"}.
NoteTemplateSummary decodeNoteTemplateSummary(const wire::json& value);

struct StoredNoteResponse {
    struct Evidence {
        QString segmentId;
        std::optional<QString> clientId;
        static Evidence fromJson(const wire::json& value);
    };
    struct Item {
        QString id;
        MeetingNote::Kind kind = MeetingNote::Kind::keyPoint;
        QString text;
        std::optional<QString> ownerName;
        std::optional<QDateTime> dueAt;
        std::optional<std::vector<Evidence>> evidence;  // missing or null: absent
        std::optional<QDateTime> completedAt;
        std::optional<QString> section;
        static Item fromJson(const wire::json& value);
    };

    std::optional<QString> generatedTitle;
    QString overview;
    std::optional<QString> followUpMessage;
    QString modelId;
    QDateTime generatedAt;
    std::optional<QDateTime> reviewedAt;
    std::optional<QDateTime> editedAt;
    std::vector<Item> items;
    std::optional<NoteTemplateSummary> templateSummary;

    static StoredNoteResponse fromJson(const wire::json& value);
    // Suggested tags empty; tag status, tag error and language absent.
    [[nodiscard]] MeetingNote meetingNote() const;
};

}  // namespace velto::api
