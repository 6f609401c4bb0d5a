#include "ui/meeting/HomeCard.h"

#include "core/AppStrings.h"
#include "core/Strings.h"
#include "ui/kit/DateFormats.h"

#include <gtest/gtest.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

namespace velto::ui::meeting {

using store::model::MeetingKind;
using store::model::StoredMeeting;
namespace {

const QTimeZone kZone("Europe/Berlin");
// Wednesday 12 March 2025, 14:30 in Berlin.
const QDateTime kNow(QDate(2025, 3, 12), QTime(14, 30), kZone);

CardClock fixedClock() {
    return CardClock{kNow.toUTC(), QLocale(QStringLiteral("en_US")), kZone};
}

QString norm(QString text) {
    return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

StoredMeeting stored(double seconds, MeetingKind kind = MeetingKind::meeting,
                     std::optional<QString> title = QStringLiteral("Standup")) {
    StoredMeeting m;
    m.id = QUuid::fromString(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}"));
    m.title = std::move(title);
    m.startedAt = kNow.addSecs(-3600).toUTC();
    m.endedAt = m.startedAt.addMSecs(static_cast<qint64>(seconds * 1000));
    m.kind = kind;
    return m;
}

WorkspaceMeeting workspace(std::optional<QString> owner, QString kind = QStringLiteral("meeting"), bool untitled = false) {
    WorkspaceMeeting m;
    m.id = QStringLiteral("wm_42");
    m.ownerName = std::move(owner);
    m.title = QStringLiteral("Roadmap");
    m.isUntitled = untitled;
    m.kind = std::move(kind);
    m.startedAt = kNow.addDays(-2).toUTC();
    return m;
}

TEST(HomeCardTimeText, ByDistanceFromNow) {
    struct Case {
        QDateTime start;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2025, 3, 12), QTime(0, 5), kZone), "Today at 12:05 AM"},
        {QDateTime(QDate(2025, 3, 11), QTime(23, 50), kZone), "Yesterday at 11:50 PM"},
        {QDateTime(QDate(2025, 3, 10), QTime(9, 0), kZone), "Monday at 9:00 AM"},
        // 6 days and 23 hours ago: still the weekday.
        {kNow.addDays(-7).addSecs(3600), "Wednesday at 3:30 PM"},
        // 7 whole days ago: the abbreviated date.
        {kNow.addDays(-7), "Mar 5, 2025, 2:30 PM"},
        {QDateTime(QDate(2024, 12, 24), QTime(18, 0), kZone), "Dec 24, 2024, 6:00 PM"},
        // Tomorrow (a clock set back) reads as a weekday.
        {kNow.addDays(1), "Thursday at 2:30 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(norm(homeCardTimeText(c.start.toUTC(), fixedClock())), QString::fromUtf8(c.expected))
            << c.start.toString(Qt::ISODate).toStdString();
    }
}

// The time of day of a recent meeting is the kit's short time, the one every page shows: in the C
// locale of a bare desktop too, where the platform's own short time carries seconds.
TEST(HomeCardTimeText, TheTimeOfDayIsTheKitsShortTime) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QStringLiteral("en_GB")), QLocale(QStringLiteral("de_DE"))}) {
        const CardClock clock{kNow.toUTC(), locale, kZone};
        const QDateTime today = QDateTime(QDate(2025, 3, 12), QTime(9, 5, 0), kZone).toUTC();
        const QString time = kit::formats::shortTime(today, locale, kZone);
        EXPECT_EQ(homeCardTimeText(today, clock), core::AppStrings::homeCardTimeToday(time)) << locale.name().toStdString();
        EXPECT_EQ(homeCardTimeText(today.addDays(-1), clock), core::AppStrings::homeCardTimeYesterday(time));
        EXPECT_FALSE(homeCardTimeText(today, clock).contains(QStringLiteral("05:00"))) << "seconds shown";
    }
}

// A start more than a week back reads exactly as ICU's whole medium-date, short-time format has
// it, in every locale and zone: around the zones' changes of offset too (half-hour and negative
// daylight saving among them), and before and after the kept texts are reused.
TEST(HomeCardTimeText, OlderStartsReadAsTheWholeAbbreviatedFormat) {
    const char* locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "pt_BR", "ru_RU", "bg_BG", "ja_JP", "zh_CN",
                             "ko_KR", "ar_EG", "fa_IR", "he_IL", "hi_IN", "th_TH"};
    const char* zones[] = {"Europe/Berlin", "America/Los_Angeles", "Asia/Kolkata", "Australia/Lord_Howe", "Europe/Dublin",
                           "Pacific/Chatham", "UTC"};
    for (const char* zoneId : zones) {
        const QTimeZone zone(zoneId);
        ASSERT_TRUE(zone.isValid()) << zoneId;
        const QDateTime now = QDateTime(QDate(2025, 3, 12), QTime(14, 30), zone).toUTC();
        std::vector<QDateTime> starts;
        for (qint64 step = 0; step < 1400; ++step) starts.push_back(now.addDays(-11).addSecs(-step * (7 * 3600 + 13 * 60 + 7)));
        for (const auto& change : zone.transitions(now.addDays(-800), now.addDays(-11)))
            for (qint64 ms : {-1800000LL, -60001LL, -1LL, 0LL, 1LL, 59999LL, 1800000LL}) starts.push_back(change.atUtc.addMSecs(ms));
        for (const char* name : locales) {
            const QLocale locale(QString::fromLatin1(name));
            std::unique_ptr<icu::DateFormat> whole(
                icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(name)));
            ASSERT_TRUE(whole) << name;
            whole->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
            const CardClock clock{now, locale, zone};
            for (int pass = 0; pass < 2; ++pass) {
                for (const QDateTime& start : starts) {
                    icu::UnicodeString expected;
                    whole->format(UDate(start.toMSecsSinceEpoch()), expected);
                    const QString wanted(reinterpret_cast<const QChar*>(expected.getBuffer()), expected.length());
                    const QString made = homeCardTimeText(start, clock);
                    ASSERT_EQ(made, wanted) << name << " " << zoneId << " " << start.toString(Qt::ISODateWithMs).toStdString();
                }
            }
        }
    }
}

TEST(HomeCardDurationText, TwoLargestUnitsWithoutZeros) {
    struct Case {
        qint64 seconds;
        const char* expected;
    } cases[] = {
        {0, "0 sec"}, {45, "45 sec"}, {60, "1 min"}, {90, "1 min, 30 sec"},
        {3600, "1 hr"}, {3661, "1 hr, 1 min"}, {7205, "2 hr"}, {36000 + 59, "10 hr"},
    };
    const QLocale en(QStringLiteral("en_US"));
    for (const auto& c : cases) {
        EXPECT_EQ(norm(homeCardDurationText(c.seconds, en)), QString::fromUtf8(c.expected)) << c.seconds;
    }
}

TEST(HomeCard, StoredMeetingFields) {
    struct Case {
        double seconds;
        std::optional<QString> preview;
        const char* duration;
        QString detail;
        bool nothingTranscribed;
    } cases[] = {
        {89.5, std::nullopt, "1 min, 30 sec", core::strings::appText("mac.home.card.nothing_transcribed"), true},
        {89.4, QString(), "1 min, 29 sec", QString(), false},
        {59.5, QStringLiteral("Hello there"), "1 min", QStringLiteral("Hello there"), false},
        {0, QStringLiteral("x"), "0 sec", QStringLiteral("x"), false},
    };
    for (const auto& c : cases) {
        const StoredMeeting m = stored(c.seconds);
        const MeetingCard card = makeHomeCard(m, c.preview, {QStringLiteral("Ada")}, fixedClock());
        EXPECT_EQ(card.detail, c.detail);
        EXPECT_EQ(card.nothingTranscribed, c.nothingTranscribed);
        EXPECT_EQ(norm(card.duration), QString::fromUtf8(c.duration)) << c.seconds;
        EXPECT_EQ(card.id, m.id);
        EXPECT_EQ(card.meetingId, m.id);
        EXPECT_FALSE(card.workspaceId);
        EXPECT_EQ(card.state, MeetingCard::State::complete);
        EXPECT_EQ(card.accent, QStringLiteral("accent"));
        EXPECT_TRUE(card.people.isEmpty());
        EXPECT_EQ(card.participantNames, QStringList{QStringLiteral("Ada")});
        EXPECT_EQ(norm(card.time), QStringLiteral("Today at 1:30 PM"));
    }
}

TEST(HomeCard, DisplayTitle) {
    const QString voiceNote = core::strings::appText("mac.recording.voice_note_title");
    struct Case {
        MeetingCard card;
        QString expected;
    } cases[] = {
        {makeHomeCard(stored(10, MeetingKind::voiceNote, std::nullopt), std::nullopt, {}, fixedClock()), voiceNote},
        {makeHomeCard(stored(10, MeetingKind::meeting, std::nullopt), std::nullopt, {}, fixedClock()), QStringLiteral("fallback")},
        {makeHomeCard(stored(10, MeetingKind::voiceNote), std::nullopt, {}, fixedClock()), QStringLiteral("Standup")},
        {makeWorkspaceHomeCard(workspace(std::nullopt, QStringLiteral("quick_thought"), true), true, fixedClock()), voiceNote},
        {makeWorkspaceHomeCard(workspace(std::nullopt, QStringLiteral("meeting"), true), true, fixedClock()), QStringLiteral("fallback")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.displayTitle(QStringLiteral("fallback")), c.expected);
    }
    struct WorkspaceCase {
        WorkspaceMeeting meeting;
        QString expected;
    } titles[] = {
        {workspace(std::nullopt, QStringLiteral("quick_thought"), true), voiceNote},
        {workspace(std::nullopt, QStringLiteral("quick_thought"), false), QStringLiteral("Roadmap")},
        {workspace(std::nullopt, QStringLiteral("meeting"), true), QStringLiteral("fallback")},
    };
    for (const auto& c : titles) {
        EXPECT_EQ(workspaceMeetingDisplayTitle(c.meeting, QStringLiteral("fallback")), c.expected);
    }
}

TEST(HomeCard, WorkspaceMeetingFields) {
    const QString someone = core::strings::appText("mac.home.card.someone");
    struct Case {
        std::optional<QString> owner;
        bool own;
        QString detail;
        QStringList people;
        const char* accent;
    } cases[] = {
        {QStringLiteral("Grace"), true, core::strings::appText("mac.home.card.recorded_on_another_device"), {}, "accent"},
        {QStringLiteral("grace"), false, QStringLiteral("Recorded by grace"), {QStringLiteral("G")}, "meetingCardAccent"},
        {std::nullopt, false, QStringLiteral("Recorded by ") + someone, {someone.left(1).toUpper()}, "meetingCardAccent"},
        {QStringLiteral("\u00c9lodie"), false, QStringLiteral("Recorded by \u00c9lodie"), {QStringLiteral("\u00c9")}, "meetingCardAccent"},
    };
    for (const auto& c : cases) {
        const WorkspaceMeeting m = workspace(c.owner);
        const MeetingCard a = makeWorkspaceHomeCard(m, c.own, fixedClock());
        const MeetingCard b = makeWorkspaceHomeCard(m, c.own, fixedClock());
        EXPECT_EQ(a.detail, c.detail);
        EXPECT_EQ(a.people, c.people);
        EXPECT_EQ(a.accent, QString::fromLatin1(c.accent));
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(a.rowKey(), QStringLiteral("workspace:wm_42"));
        EXPECT_EQ(a.rowKey(), b.rowKey());
        EXPECT_EQ(a.workspaceId, QStringLiteral("wm_42"));
        EXPECT_FALSE(a.meetingId);
        EXPECT_EQ(norm(a.duration), QStringLiteral("0 sec"));
        EXPECT_EQ(a.title, QStringLiteral("Roadmap"));
        EXPECT_FALSE(a.isVoiceNote);
        EXPECT_FALSE(a.nothingTranscribed);
        EXPECT_EQ(norm(a.time), QStringLiteral("Monday at 2:30 PM"));
    }
}

TEST(HomeCard, RowKeys) {
    MeetingCard card;
    card.id = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000abcd}"));
    EXPECT_EQ(card.rowKey(), QStringLiteral("00000000-0000-4000-8000-00000000ABCD"));
    card.workspaceId = QStringLiteral("abc");
    EXPECT_EQ(card.rowKey(), QStringLiteral("workspace:abc"));
    card.meetingId = QUuid::fromString(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f}"));
    EXPECT_EQ(card.rowKey(), QStringLiteral("local:6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"));
}

}  // namespace
}  // namespace velto::ui::meeting
