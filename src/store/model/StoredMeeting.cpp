#include "store/model/StoredMeeting.h"

#include "core/Strings.h"

namespace velto::store::model {

QString rawText(MeetingKind kind) {
    return kind == MeetingKind::voiceNote ? QStringLiteral("quick_thought") : QStringLiteral("meeting");
}

QString StoredMeeting::displayTitle(const QString& fallback) const {
    if (title) return *title;
    if (kind == MeetingKind::voiceNote) return core::strings::text("mac.recording.voice_note_title");
    return fallback;
}

std::optional<QString> normalizedMeetingTitle(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed == u"Untitled meeting" || trimmed.startsWith(u"Meeting \u00B7 ") ||
        trimmed.startsWith(u"Voice note \u00B7 "))
        return std::nullopt;
    return title;
}

}  // namespace velto::store::model
