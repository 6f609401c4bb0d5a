#pragma once
// The typed rows of six tables, and the conversions between the transcript model and its records.
// Each field maps to the column of its snake-case name; dates are stored to the millisecond.

#include "store/Record.h"
#include "store/model/MeetingSpeaker.h"
#include "store/model/Transcript.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace velto::store {

// meetings. Does not cover mode, title_pending, organization_id, sync_refused_at,
// times_reported_at, call_app or call_app_pending: an insert leaves them at their defaults and an
// update leaves them as they were.
struct MeetingRecord {
    QString id;
    QString ownerUserId;
    QString title;
    QDateTime startedAt;
    QDateTime endedAt;
    QString transcriberId;
    QString kind;  // "meeting" or "quick_thought"
    std::optional<QString> remoteId;
    std::optional<QString> syncError;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> syncedAt;
    std::optional<QDateTime> completedAt;
    std::optional<QString> seriesUid;

    struct Columns {
        static constexpr std::string_view id = "id", ownerUserId = "owner_user_id", title = "title",
                                          startedAt = "started_at", endedAt = "ended_at",
                                          transcriberId = "transcriber_id", kind = "kind", remoteId = "remote_id",
                                          syncError = "sync_error", createdAt = "created_at",
                                          updatedAt = "updated_at", syncedAt = "synced_at",
                                          completedAt = "completed_at", seriesUid = "series_uid";
    };
    static constexpr std::string_view table = "meetings";
    static constexpr std::array<std::string_view, 14> columns{
        Columns::id,        Columns::ownerUserId, Columns::title,     Columns::startedAt, Columns::endedAt,
        Columns::transcriberId, Columns::kind,    Columns::remoteId,  Columns::syncError, Columns::createdAt,
        Columns::updatedAt, Columns::syncedAt,    Columns::completedAt, Columns::seriesUid};
    static constexpr size_t keyCount = 1;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.id, r.ownerUserId, r.title, r.startedAt, r.endedAt, r.transcriberId, r.kind, r.remoteId,
                        r.syncError, r.createdAt, r.updatedAt, r.syncedAt, r.completedAt, r.seriesUid);
    }
    static MeetingRecord decode(const Row& row) { return records::decode<MeetingRecord>(row); }
    friend bool operator==(const MeetingRecord&, const MeetingRecord&) = default;
};

// transcript_segments, every column.
struct SegmentRecord {
    QString id;
    QString meetingId;
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    QString channel;
    std::optional<QString> speakerClientId;
    std::optional<QString> language;
    std::optional<double> confidence;
    std::optional<QString> originalText;
    std::optional<QDateTime> editedAt;
    std::optional<QDateTime> speakerCorrectedAt;

    struct Columns {
        static constexpr std::string_view id = "id", meetingId = "meeting_id", startSeconds = "start_seconds",
                                          endSeconds = "end_seconds", text = "text", channel = "channel",
                                          speakerClientId = "speaker_client_id", language = "language",
                                          confidence = "confidence", originalText = "original_text",
                                          editedAt = "edited_at", speakerCorrectedAt = "speaker_corrected_at";
    };
    static constexpr std::string_view table = "transcript_segments";
    static constexpr std::array<std::string_view, 12> columns{
        Columns::id,       Columns::meetingId,       Columns::startSeconds, Columns::endSeconds,
        Columns::text,     Columns::channel,         Columns::speakerClientId, Columns::language,
        Columns::confidence, Columns::originalText,  Columns::editedAt,     Columns::speakerCorrectedAt};
    static constexpr size_t keyCount = 1;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.id, r.meetingId, r.startSeconds, r.endSeconds, r.text, r.channel, r.speakerClientId,
                        r.language, r.confidence, r.originalText, r.editedAt, r.speakerCorrectedAt);
    }
    static SegmentRecord decode(const Row& row) { return records::decode<SegmentRecord>(row); }
    friend bool operator==(const SegmentRecord&, const SegmentRecord&) = default;
};

// meeting_speakers, every column; the key is (meeting_id, client_id).
struct SpeakerRecord {
    QString meetingId;
    QString clientId;
    QString name;
    std::optional<QString> personId;

    struct Columns {
        static constexpr std::string_view meetingId = "meeting_id", clientId = "client_id", name = "name",
                                          personId = "person_id";
    };
    static constexpr std::string_view table = "meeting_speakers";
    static constexpr std::array<std::string_view, 4> columns{Columns::meetingId, Columns::clientId, Columns::name,
                                                             Columns::personId};
    static constexpr size_t keyCount = 2;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.meetingId, r.clientId, r.name, r.personId);
    }
    static SpeakerRecord decode(const Row& row) { return records::decode<SpeakerRecord>(row); }
    friend bool operator==(const SpeakerRecord&, const SpeakerRecord&) = default;
};

// notes, every column.
struct NoteRecord {
    QString meetingId;
    QString overview;
    std::optional<QString> followUpMessage;
    QString modelId;
    bool modelIsLocal = false;
    QDateTime generatedAt;
    std::optional<QDateTime> reviewedAt;
    std::optional<QDateTime> editedAt;
    std::optional<QString> templateId;
    std::optional<QString> templateName;
    std::optional<QString> templateIcon;
    std::optional<QString> templateColor;
    std::optional<QString> templateSlug;

    struct Columns {
        static constexpr std::string_view meetingId = "meeting_id", overview = "overview",
                                          followUpMessage = "follow_up_message", modelId = "model_id",
                                          modelIsLocal = "model_is_local", generatedAt = "generated_at",
                                          reviewedAt = "reviewed_at", editedAt = "edited_at",
                                          templateId = "template_id", templateName = "template_name",
                                          templateIcon = "template_icon", templateColor = "template_color",
                                          templateSlug = "template_slug";
    };
    static constexpr std::string_view table = "notes";
    static constexpr std::array<std::string_view, 13> columns{
        Columns::meetingId,  Columns::overview,     Columns::followUpMessage, Columns::modelId,
        Columns::modelIsLocal, Columns::generatedAt, Columns::reviewedAt,     Columns::editedAt,
        Columns::templateId, Columns::templateName, Columns::templateIcon,    Columns::templateColor,
        Columns::templateSlug};
    static constexpr size_t keyCount = 1;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.meetingId, r.overview, r.followUpMessage, r.modelId, r.modelIsLocal, r.generatedAt,
                        r.reviewedAt, r.editedAt, r.templateId, r.templateName, r.templateIcon, r.templateColor,
                        r.templateSlug);
    }
    static NoteRecord decode(const Row& row) { return records::decode<NoteRecord>(row); }
    friend bool operator==(const NoteRecord&, const NoteRecord&) = default;
};

// note_items, every column.
struct NoteItemRecord {
    QString id;
    QString meetingId;
    QString kind;  // key_point, decision, action_item, open_question, risk, moment
    QString text;
    std::optional<QString> ownerName;
    std::optional<QDateTime> dueAt;
    int64_t position = 0;
    std::optional<QDateTime> completedAt;
    std::optional<QString> section;

    struct Columns {
        static constexpr std::string_view id = "id", meetingId = "meeting_id", kind = "kind", text = "text",
                                          ownerName = "owner_name", dueAt = "due_at", position = "position",
                                          completedAt = "completed_at", section = "section";
    };
    static constexpr std::string_view table = "note_items";
    static constexpr std::array<std::string_view, 9> columns{Columns::id,        Columns::meetingId, Columns::kind,
                                                             Columns::text,      Columns::ownerName, Columns::dueAt,
                                                             Columns::position,  Columns::completedAt,
                                                             Columns::section};
    static constexpr size_t keyCount = 1;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.id, r.meetingId, r.kind, r.text, r.ownerName, r.dueAt, r.position, r.completedAt,
                        r.section);
    }
    static NoteItemRecord decode(const Row& row) { return records::decode<NoteItemRecord>(row); }
    friend bool operator==(const NoteItemRecord&, const NoteItemRecord&) = default;
};

// note_item_evidence, every column; both are the key.
struct NoteEvidenceRecord {
    QString itemId;
    QString segmentId;

    struct Columns {
        static constexpr std::string_view itemId = "item_id", segmentId = "segment_id";
    };
    static constexpr std::string_view table = "note_item_evidence";
    static constexpr std::array<std::string_view, 2> columns{Columns::itemId, Columns::segmentId};
    static constexpr size_t keyCount = 2;
    template <class Self>
    static auto fields(Self& r) {
        return std::tie(r.itemId, r.segmentId);
    }
    static NoteEvidenceRecord decode(const Row& row) { return records::decode<NoteEvidenceRecord>(row); }
    friend bool operator==(const NoteEvidenceRecord&, const NoteEvidenceRecord&) = default;
};

// The stored form of a line: the id upper case, the channel's raw text, the speaker's text. The
// user's edit marks (originalText, editedAt, speakerCorrectedAt) are not carried.
SegmentRecord segmentRecord(const store::model::TranscriptSegment& segment, const QString& meetingId);
// As above, but keeping the edit marks (for callers that store an edited line as it stands).
SegmentRecord segmentRecordKeepingEdits(const store::model::TranscriptSegment& segment, const QString& meetingId);
// A line read back: an id that is no UUID gets a fresh one; "microphone" and "room" are those
// channels, any other text a system line.
store::model::TranscriptSegment transcriptSegment(const SegmentRecord& record);

SpeakerRecord speakerRecord(const store::model::MeetingSpeaker& speaker, const QString& meetingId);
store::model::MeetingSpeaker meetingSpeaker(const SpeakerRecord& record);

}  // namespace velto::store
