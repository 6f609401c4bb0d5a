// Calendar event values and the upcoming-meeting rules.
#include "detection/calendar/CalendarEvent.h"
#include "detection/calendar/UpcomingMeeting.h"

#include <gtest/gtest.h>

using namespace velto::detection::calendar;

namespace {
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);

CalendarEvent meeting(QString id, qint64 startIn, qint64 length = 1800) {
    CalendarEvent event;
    event.id = std::move(id);
    event.title = QStringLiteral("Sync ") + event.id;
    event.start = now.addMSecs(startIn * 1000);
    event.end = event.start.addSecs(length);
    event.attendees = {{QStringLiteral("Me"), QStringLiteral("me@x.test"), true},
                       {QStringLiteral("Ana"), QStringLiteral("ana@x.test"), false}};
    return event;
}
CalendarEvent alone(QString id, qint64 startIn) {
    auto event = meeting(std::move(id), startIn);
    event.attendees.resize(1);
    return event;
}
QStringList ids(const std::vector<CalendarEvent>& events) {
    QStringList list;
    for (const auto& e : events) list << e.id;
    return list;
}
}  // namespace

TEST(CalendarEvent, RawValuesAreExact) {
    EXPECT_EQ(responseFromText(u"needsAction"), CalendarEvent::Response::needsAction);
    EXPECT_EQ(responseFromText(u"NeedsAction"), std::nullopt);
    EXPECT_EQ(responseFromText(u"needs_action"), std::nullopt);
    EXPECT_EQ(platformFromText(u"Google Meet"), CalendarEvent::Platform::googleMeet);
    EXPECT_EQ(platformFromText(u"google meet"), std::nullopt);
    EXPECT_EQ(label(CalendarEvent::Platform::zoom), "Zoom");
    EXPECT_EQ(label(CalendarEvent::Platform::other), "Video call");
}

TEST(CalendarEvent, AttendeesAndEquality) {
    EXPECT_EQ((CalendarEvent::Attendee{std::nullopt, "a@x.test", false}.displayName()), "a@x.test");
    EXPECT_EQ((CalendarEvent::Attendee{QString(), "a@x.test", false}.displayName()), "a@x.test");
    EXPECT_EQ((CalendarEvent::Attendee{std::nullopt, QString(), false}.displayName()), "");
    EXPECT_EQ((CalendarEvent::Attendee{"Ana", "a@x.test", false}.displayName()), "Ana");
    EXPECT_TRUE(alone("a", 0).otherAttendees().empty());
    EXPECT_EQ(meeting("a", 0).otherAttendees().front().name, "Ana");

    const auto base = meeting("a", 60);
    auto linked = base;
    linked.joinURL = QUrl("https://meet.example.test/abc");
    auto reordered = base;
    std::swap(reordered.attendees[0], reordered.attendees[1]);
    auto selfFlip = base;
    selfFlip.attendees[1].isSelf = true;
    EXPECT_EQ(base, meeting("a", 60));
    EXPECT_NE(base, linked);
    EXPECT_NE(base, reordered);
    EXPECT_NE(base, selfFlip);
}

TEST(UpcomingMeeting, CountdownTexts) {
    const std::vector<std::pair<qint64, QString>> cases{
        {30, "1 min"}, {60, "1 min"}, {61, "2 min"}, {3600, "1 h"}, {3601, "1 h 1 min"},
        {7200, "2 h"}, {-10, "now"},  {0, "now"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(UpcomingMeeting::countdownText(meeting("a", seconds), now), text) << seconds;
}

TEST(UpcomingMeeting, ReminderDate) {
    EXPECT_EQ(UpcomingMeeting::reminderDate(meeting("a", 90), now), now.addSecs(30));
    EXPECT_EQ(UpcomingMeeting::reminderDate(meeting("a", 60), now), std::nullopt);
    EXPECT_EQ(UpcomingMeeting::reminderDate(meeting("a", 61), now), now.addSecs(1));
    EXPECT_EQ(UpcomingMeeting::reminderDate(meeting("a", -5), now), std::nullopt);
}

TEST(UpcomingMeeting, MergeKeepsTheCopyWithAJoinLinkInTheFirstPlace) {
    auto first = meeting("cal-a", 600);
    first.iCalUID = "uid-1";
    auto other = meeting("b", 300);
    auto second = first;
    second.id = "cal-b";
    second.joinURL = QUrl("https://zoom.example.test/j/1");
    const auto merged = UpcomingMeeting::merged({{first, other}, {second}});
    ASSERT_EQ(ids(merged), (QStringList{"cal-b", "b"}));

    // Equal ranks: the first copy stays.
    auto plain = first;
    plain.id = "cal-c";
    EXPECT_EQ(ids(UpcomingMeeting::merged({{first, plain}})), QStringList{"cal-a"});

    // Occurrences of one series stay apart.
    auto later = first;
    later.start = later.start.addDays(7);
    later.end = later.end.addDays(7);
    EXPECT_EQ(UpcomingMeeting::merged({{first, later}}).size(), 2u);
}

TEST(UpcomingMeeting, MergeIgnoresEmptyAndMissingUids) {
    // Unrelated events with an empty UID and one start are not one event.
    auto a = meeting("a", 600);
    a.iCalUID = "";
    auto b = meeting("b", 600);
    b.iCalUID = "";
    EXPECT_EQ(UpcomingMeeting::merged({{a, b}}).size(), 2u);

    // Without a UID the id is the key, matched by a copy whose UID is that id.
    auto c = meeting("x", 600);
    auto d = meeting("x", 600);
    auto e = meeting("other", 600);
    e.iCalUID = "x";
    EXPECT_EQ(UpcomingMeeting::merged({{c, d, e}}).size(), 1u);
}

TEST(UpcomingMeeting, AgendaAndNext) {
    auto inProgress = meeting("running", -600);
    auto soon = meeting("soon", 300);
    auto solo = alone("solo", 100);
    auto declined = meeting("declined", 50);
    declined.response = CalendarEvent::Response::declined;
    auto allDay = meeting("allday", 10);
    allDay.isAllDay = true;
    auto cancelled = meeting("cancelled", 20);
    cancelled.isCancelled = true;
    auto ended = meeting("ended", -1800);  // ends exactly now
    auto tooFar = meeting("far", 86400);
    auto needsAnswer = meeting("answer", 400);
    needsAnswer.response = CalendarEvent::Response::needsAction;
    const std::vector<CalendarEvent> all{soon, needsAnswer, inProgress, solo, declined, allDay, cancelled, ended, tooFar};

    EXPECT_EQ(ids(UpcomingMeeting::events(all, now)), (QStringList{"running", "solo", "soon", "answer"}));
    EXPECT_EQ(ids(UpcomingMeeting::meetings(all, now)), (QStringList{"running", "soon", "answer"}));
    EXPECT_EQ(UpcomingMeeting::next(all, now)->id, "running");
    EXPECT_EQ(UpcomingMeeting::next({solo}, now), std::nullopt);
    EXPECT_TRUE(isImminent(solo, now));
}

TEST(UpcomingMeeting, Imminence) {
    EXPECT_TRUE(isImminent(meeting("a", 1800), now));
    EXPECT_FALSE(isImminent(meeting("a", 1801), now));
    EXPECT_TRUE(isImminent(meeting("a", -600), now));
    EXPECT_FALSE(isImminent(meeting("a", -1800), now));  // ends now
    auto declined = meeting("a", 60);
    declined.response = CalendarEvent::Response::declined;
    EXPECT_FALSE(isImminent(declined, now));
}
