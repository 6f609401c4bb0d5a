#pragma once
// The service's forms of a meeting's notebook and of its stored note.
//  MeetingNotebook     {"text", "revision"}: the body of a save and the service's answer; both
//                      members required when read, both always written.
//  StoredNoteResponse  the note as the service stores it; meetingNote() turns it into the
//                      application's MeetingNote (evidence by the line's client id when the
//                      service knows it, else by the service's segment id).
//  WrittenNoteResponse the note that note writing answers; meetingNote() gives each item a new
//                      upper-case UUID and the sent lines' client ids as its evidence.
//  NotePreview         the interim note while a note is written (GET …/note/preview, the streams).
//  NoteWriteStreamLine one line of the note streams: "preview" (null too), "note", "error".
//  The request bodies: absent optional members are left out, except in OwnerDueBody, where a
//  member set to nothing is sent as null (clear) and one not set is left out (keep).
// Decoding is strict: a required member missing, null or of another type, an optional one of
// another type, an unknown item kind or a bad date fails the whole answer.
#include "api/Decoding.h"
#include "api/WorkspaceRecords.h"
#include "store/model/MeetingNote.h"
#include "store/model/Transcript.h"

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
store::model::NoteTemplateSummary decodeNoteTemplateSummary(const wire::json& value);

struct StoredNoteResponse {
    struct Evidence {
        QString segmentId;
        std::optional<QString> clientId;
        static Evidence fromJson(const wire::json& value);
    };
    struct Item {
        QString id;
        store::model::MeetingNote::Kind kind = store::model::MeetingNote::Kind::keyPoint;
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
    std::optional<store::model::NoteTemplateSummary> templateSummary;

    static StoredNoteResponse fromJson(const wire::json& value);
    // Suggested tags empty; tag status, tag error and language absent.
    [[nodiscard]] store::model::MeetingNote meetingNote() const;
};

// The local calendar day of a moment in the system's time zone, "%04d-%02d-%02d".
QString dueDateString(const QDateTime& date);

// {"template_id"?}
struct GenerateNoteBody {
    std::optional<QString> templateId;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// A transcript line handed to note writing and topic suggestion.
struct NoteSourceLine {
    QString clientId;
    int64_t startMs = 0;
    std::optional<int64_t> endMs;
    std::optional<QString> language;
    QString text;
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    std::optional<QString> speaker;
    bool operator==(const NoteSourceLine&) const = default;
};

// {"title"?, "notebook"?, "started_at"?, "personal_notes", "lines", "template_id"?}; each line
// {"client_id", "start_ms", "end_ms"?, "language"?, "text", "channel", "speaker"?}.
struct WriteNoteBody {
    struct Line {
        QString clientId;
        int64_t startMs = 0;
        std::optional<int64_t> endMs;
        std::optional<QString> language;
        QString text;
        store::model::AudioChannel channel = store::model::AudioChannel::microphone;
        std::optional<QString> speaker;
        static Line from(const NoteSourceLine& line);
        [[nodiscard]] nlohmann::ordered_json toJson() const;
    };
    std::optional<QString> title;
    std::optional<QString> notebook;
    std::optional<QString> startedAt;  // already formatted
    std::vector<QString> personalNotes;
    std::vector<Line> lines;
    std::optional<QString> templateId;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// {"kind", "text", "owner_name"?, "due_at"? (a local day), "section"?}
struct AddItemBody {
    store::model::MeetingNote::Kind kind = store::model::MeetingNote::Kind::keyPoint;
    QString text;
    std::optional<QString> ownerName;
    std::optional<QString> dueAt;
    std::optional<QString> section;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// {"text"}, {"overview"}, {"completed"}: one member each, always written.
struct EditItemBody {
    QString text;
    [[nodiscard]] nlohmann::ordered_json toJson() const { return {{"text", text.toStdString()}}; }
};
struct OverviewBody {
    QString overview;
    [[nodiscard]] nlohmann::ordered_json toJson() const { return {{"overview", overview.toStdString()}}; }
};
struct CompleteItemBody {
    bool completed = false;
    [[nodiscard]] nlohmann::ordered_json toJson() const { return {{"completed", completed}}; }
};

// Each member has three states: not set (left out: unchanged), set to nothing (null: cleared),
// set to a value.
struct OwnerDueBody {
    std::optional<std::optional<QString>> owner;
    std::optional<std::optional<QDateTime>> dueAt;
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

struct NotePreview {
    struct Item {
        QString text;
        std::optional<QString> section;
        bool operator==(const Item&) const = default;
        static Item fromJson(const wire::json& value);
    };
    QString overview;
    std::vector<Item> items;
    bool operator==(const NotePreview&) const = default;
    static NotePreview fromJson(const wire::json& value);
};

struct WrittenNoteResponse {
    struct Item {
        store::model::MeetingNote::Kind kind = store::model::MeetingNote::Kind::keyPoint;
        QString text;
        std::optional<QString> ownerName;
        std::optional<QDateTime> dueAt;
        std::vector<QString> evidenceClientIds;  // required, may be empty
        std::optional<QString> section;
        static Item fromJson(const wire::json& value);
    };
    std::optional<QString> generatedTitle;
    QString overview;
    std::optional<QString> followUpMessage;
    QString modelId;
    QDateTime generatedAt;
    std::vector<Item> items;
    std::optional<std::vector<QString>> tags;  // missing or null: absent
    std::optional<store::model::NoteTemplateSummary> templateSummary;
    std::optional<QString> tagsStatus;
    std::optional<QString> tagsError;
    std::optional<QString> language;

    static WrittenNoteResponse fromJson(const wire::json& value);
    // No review or edit time, no completion times; absent tags become an empty list; every item a
    // new upper-case UUID (the service's own item ids are only in a stored note).
    [[nodiscard]] store::model::MeetingNote meetingNote() const;
};

// {"tags", "status"}, both required.
struct SuggestedTopics {
    std::vector<QString> tags;
    QString status;
    bool operator==(const SuggestedTopics&) const = default;
    static SuggestedTopics fromJson(const wire::json& value);
};

struct NoteWriteStreamLine {
    bool hasPreview = false;  // the line has a "preview" member, null included
    std::optional<NotePreview> preview;
    std::optional<WrittenNoteResponse> note;
    std::optional<QString> error;
    // Throws DecodingError for a line that is not such an object.
    static NoteWriteStreamLine decode(const QByteArray& line);
};

// Note writing on the service as its "notes" stage shows it.
struct NoteWriteProgress {
    enum class Case { writing, checkingDraft, ready, failed };
    Case state = Case::writing;
    std::optional<QString> message;  // only for failed

    static NoteWriteProgress writing() { return {Case::writing, std::nullopt}; }
    static NoteWriteProgress checkingDraft() { return {Case::checkingDraft, std::nullopt}; }
    static NoteWriteProgress ready() { return {Case::ready, std::nullopt}; }
    static NoteWriteProgress failed(std::optional<QString> message) { return {Case::failed, std::move(message)}; }
    // No stage or pending → writing; running "draft" → checkingDraft; other running → writing;
    // ready → ready; failed → failed with the stage's error.
    static NoteWriteProgress fromStage(const MeetingStage* stage);
    bool operator==(const NoteWriteProgress&) const = default;
};

}  // namespace velto::api
