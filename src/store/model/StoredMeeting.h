#pragma once
// A stored meeting as every subsystem sees it, and the placeholder rule for stored titles.

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace velto::store::model {

// "meeting" or "quick_thought" (a voice note).
enum class MeetingKind { meeting, voiceNote };
QString rawText(MeetingKind kind);

// The signed-in user as sent with each meeting upload.
struct RecordedBy {
    QString email;
    QString name;
    friend bool operator==(const RecordedBy&, const RecordedBy&) = default;
};

struct StoredMeeting {
    enum class UploadState { pending, uploaded, failed };

    QUuid id;
    std::optional<QString> title;  // none for an empty or placeholder title
    QDateTime startedAt;
    QDateTime endedAt;
    QString transcriberId;
    MeetingKind kind = MeetingKind::meeting;
    UploadState uploadState = UploadState::pending;
    std::optional<QString> remoteId;
    std::vector<QString> folderIds;  // ascending
    std::optional<QString> seriesUid;

    // The title, else for a voice note the voice-note text, else the fallback.
    [[nodiscard]] QString displayTitle(const QString& fallback) const;
    friend bool operator==(const StoredMeeting&, const StoredMeeting&) = default;
};

// The title, or none when it is a placeholder: blank, "Untitled meeting" (trimmed), or beginning
// (after trimming) with "Meeting · " or "Voice note · ". A kept title is returned untrimmed.
std::optional<QString> normalizedMeetingTitle(const QString& title);

}  // namespace velto::store::model
