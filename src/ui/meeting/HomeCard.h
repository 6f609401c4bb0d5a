#pragma once
// A meeting as a card: the texts a card shows, already formatted, its tint and its links to a
// local meeting or to a meeting of the service. Cards are plain values, copied freely.

#include "api/WorkspaceRecords.h"
#include "store/model/StoredMeeting.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <optional>

namespace velto::ui::meeting {

using api::WorkspaceMeeting;

struct MeetingCard {
    enum class State { ready, complete, processing };

    QUuid id;
    std::optional<QString> title;
    QString detail;
    QString time;
    QString duration;
    QStringList people;
    State state = State::complete;
    QString accent = QStringLiteral("accent");  // the VeltoTheme token that tints the card
    std::optional<QUuid> meetingId;
    std::optional<QString> workspaceId;
    std::optional<QDateTime> startedAt;
    QStringList participantNames;
    bool isVoiceNote = false;
    bool nothingTranscribed = false;

    // The title, else for a voice note the voice-note text, else the fallback.
    [[nodiscard]] QString displayTitle(const QString& fallback) const;
    // "local:<UUID>", else "workspace:<id>", else the card's own id; lists and selections key on it.
    [[nodiscard]] QString rowKey() const;

    friend bool operator==(const MeetingCard&, const MeetingCard&) = default;
};

// A local meeting's identifier as QML passes it: upper case without braces, the empty text for none.
QString meetingIdText(const std::optional<QUuid>& id);
// The identifier of a text; none for the empty text, a malformed one or the null UUID.
std::optional<QUuid> meetingIdFromText(const QString& text);

// Where and when the texts are made: the current locale, time zone and clock unless a test fixes them.
struct CardClock {
    QDateTime now = QDateTime::currentDateTimeUtc();
    QLocale locale;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// "Today at 9:15 AM", "Yesterday at …", "Monday at …" within six days, else "Mar 4, 2025, 9:15 AM".
QString homeCardTimeText(const QDateTime& start, const CardClock& clock = {});
// Whole seconds in abbreviated units, at most the `maxUnits` largest, zero units left out ("1 hr, 5 min").
QString homeCardDurationText(qint64 seconds, const QLocale& locale = {}, int maxUnits = 2);
// Hands the formatters this thread built for the texts above to the next thread that needs the
// same locale and zone: a thread that prepares them at start-up spares the first cards the cost.
void handOverCardFormats();
// Seconds to the nearest whole second, halves away from zero.
qint64 roundedSeconds(double seconds);

MeetingCard makeHomeCard(const store::model::StoredMeeting& meeting, const std::optional<QString>& preview,
                            const QStringList& participantNames, const CardClock& clock = {});
MeetingCard makeWorkspaceHomeCard(const WorkspaceMeeting& meeting, bool isOwnMeeting,
                                     const CardClock& clock = {});

// A service meeting's title where it is shown without a card: the fallback (the voice-note text for
// a "quick_thought") when untitled, else its title.
QString workspaceMeetingDisplayTitle(const WorkspaceMeeting& meeting, const QString& fallback);

}  // namespace velto::ui::meeting
