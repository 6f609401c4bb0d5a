// The agenda card and popover with a fixed clock in a 12-hour and a 24-hour locale: the status
// rules, the redraw schedule and an event leaving at its end, day headings, overlaps, the time,
// attendee and day-period texts, imminence, the join link's scheme, the zone's name, the popover's
// size and the connect prompt's settings request.
#include "ui/home/AgendaModel.h"

#include "core/Strings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::home;
using detection::calendar::CalendarEvent;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());

CalendarEvent event(const char* id, int startMinutes, int minutes, const char* title = "Sync") {
    CalendarEvent e;
    e.id = QString::fromUtf8(id);
    e.title = QString::fromUtf8(title);
    e.start = kNow.addSecs(qint64(startMinutes) * 60);
    e.end = e.start.addSecs(qint64(minutes) * 60);
    return e;
}

class AgendaModelTest : public ::testing::Test {
protected:
    QDateTime now = kNow;
    std::vector<std::pair<QString, QString>> settingsOpened;
    std::vector<QUrl> urlsOpened;

    std::unique_ptr<AgendaModel> make(QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates),
                                      QTimeZone zone = QTimeZone::utc()) {
        AgendaModel::Sources s;
        s.openSettings = [this](const QString& c, const QString& a) { settingsOpened.emplace_back(c, a); };
        s.openUrl = [this](const QUrl& u) { urlsOpened.push_back(u); };
        s.clock = [this] { return now; };
        s.locale = locale;
        s.zone = zone;
        return std::make_unique<AgendaModel>(std::move(s));
    }
    static QStringList keys(const QVariantList& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.toMap()[QStringLiteral("key")].toString();
        return out;
    }
    // Moves the clock to the next scheduled instant, as the timer would.
    static void advanceTo(AgendaModel& model, QDateTime& clock, const QDateTime& target) {
        while (model.now() < target) {
            const auto next = model.clock().nextInstant();
            ASSERT_TRUE(next.has_value());
            clock = *next;
            model.clock().advance();
        }
    }
};

TEST_F(AgendaModelTest, TheStatusFollowsTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        AgendaState state;
        const char* kind;
        QString text;
        bool button;
    };
    AgendaState loading;
    loading.isLoading = true;
    AgendaState working;
    working.hasConnectedCalendar = working.hasWorkingCalendar = true;
    AgendaState workingLoading = working;
    workingLoading.isLoading = true;
    AgendaState failed = working;
    failed.events = {event("e1", 60, 30)};
    failed.failedConnectionIds = {QStringLiteral("c1")};
    AgendaState notice = failed;
    notice.calendarsNotice = QStringLiteral("Reconnect Work");
    AgendaState problem = notice;
    problem.problem = QStringLiteral("offline");
    AgendaState listed = working;
    listed.events = {event("e1", 60, 30)};
    const Case cases[] = {
        {"nothing connected", {}, "connect", QString(), false},
        {"nothing connected, loading", loading, "secondary", strings::text("mac.home.agenda.checking"), false},
        {"working, nothing soon", working, "empty", QString(), false},
        {"working, loading", workingLoading, "secondary", strings::text("mac.home.agenda.checking"), false},
        {"failed, no notice", failed, "warning", strings::text("mac.home.agenda.calendars_unreadable"), true},
        {"failed, notice", notice, "warning", QStringLiteral("Reconnect Work"), true},
        {"problem wins", problem, "warning", strings::format("mac.home.agenda.refresh_failed", {"offline"}), true},
        {"listed", listed, "none", QString(), true},
    };
    auto model = make();
    for (const Case& c : cases) {
        model->setState(c.state);
        EXPECT_EQ(model->statusKind(), QString::fromUtf8(c.kind)) << c.name;
        EXPECT_EQ(model->statusText(), c.text) << c.name;
        EXPECT_EQ(model->showsButton(), c.button) << c.name;
    }
}

TEST_F(AgendaModelTest, TheScheduleHasEveryMinuteAndTheEventsFourInstants) {
    const auto schedule = AgendaRows::agendaSchedule({event("e1", 90, 30), event("e2", -10, 20)}, kNow);
    // e1: −3600 (after now), −1800, start, end; e2: only its end lies after now.
    ASSERT_EQ(schedule.size(), 1441u + 4u + 1u);
    EXPECT_EQ(schedule.front(), kNow);
    EXPECT_EQ(schedule.back(), kNow.addSecs(1440 * 60));
    EXPECT_TRUE(std::is_sorted(schedule.begin(), schedule.end()));
    // Instants that fall on a minute stay twice.
    EXPECT_EQ(std::count(schedule.begin(), schedule.end(), kNow.addSecs(90 * 60)), 2);
}

TEST_F(AgendaModelTest, AnEventLeavesAtItsEndAndTheNextMovesUp) {
    auto model = make();
    AgendaState state;
    state.hasConnectedCalendar = state.hasWorkingCalendar = true;
    CalendarEvent first = event("e1", 0, 17);
    first.start = kNow.addSecs(-60);  // started; ends off the minute grid
    first.end = kNow.addSecs(17 * 60 + 30);
    state.events = {first, event("e2", 45, 30), event("e3", 120, 30)};
    model->setState(state);
    EXPECT_EQ(keys(model->cardRows()), QStringList({"e1", "e2"}));
    EXPECT_EQ(keys(model->popoverRows()), QStringList({"e1", "e2", "e3"}));
    EXPECT_EQ(model->countText(), strings::format("mac.home.agenda.upcoming_count", {3}));
    advanceTo(*model, now, kNow.addSecs(17 * 60));
    EXPECT_LT(model->now(), first.end);
    EXPECT_EQ(keys(model->cardRows()), QStringList({"e1", "e2"}));
    advanceTo(*model, now, first.end);
    EXPECT_EQ(model->now(), first.end);  // the end itself is an instant
    EXPECT_EQ(keys(model->cardRows()), QStringList({"e2", "e3"}));
    EXPECT_EQ(model->eventCount(), 2);
}

// The views rebuild every row at rowsChanged: minutes that change no row, count or text send none.
TEST_F(AgendaModelTest, OnlyMinutesThatChangeWhatIsShownRedrawTheRows) {
    auto model = make();
    AgendaState state;
    state.hasConnectedCalendar = state.hasWorkingCalendar = true;
    CalendarEvent later = event("e1", 3 * 60, 30);
    later.joinURL = QUrl(QStringLiteral("https://meet.example.test/abc"));
    state.events = {later};
    model->setState(state);
    QSignalSpy rows(model.get(), &AgendaModel::rowsChanged);
    QSignalSpy minutes(model.get(), &AgendaModel::nowChanged);
    advanceTo(*model, now, kNow.addSecs(30 * 60));
    EXPECT_EQ(minutes.count(), 30);
    EXPECT_EQ(rows.count(), 0);
    EXPECT_TRUE(model->cardRows().front().toMap()[QStringLiteral("countdown")].toString().isEmpty());

    model->setState(state);  // a refresh with the same events
    EXPECT_EQ(rows.count(), 0);

    // An hour before, its prepare action shows; half an hour before, its countdown, which then
    // changes every minute.
    advanceTo(*model, now, later.start.addSecs(-3600));
    EXPECT_EQ(rows.count(), 1);
    advanceTo(*model, now, later.start.addSecs(-1800));
    const int before = rows.count();
    EXPECT_EQ(before, 2);
    // The views' row lists change that row in place: its view, and a menu open in it, stay.
    AgendaRowList& card = *model->cardList();
    QSignalSpy changed(&card, &QAbstractItemModel::dataChanged);
    QSignalSpy remade(&card, &QAbstractItemModel::modelReset);
    advanceTo(*model, now, later.start.addSecs(-1740));
    EXPECT_EQ(rows.count(), before + 1);
    EXPECT_EQ(model->cardRows().front().toMap()[QStringLiteral("countdown")].toString(), "29 Min");
    ASSERT_EQ(card.rowCount(), 1);
    EXPECT_EQ(card.data(card.index(0), Qt::UserRole), model->cardRows().front());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(remade.count(), 0);

    // Another event among them remakes the list.
    CalendarEvent sooner = event("e0", 0, 30);
    sooner.start = now.addSecs(600);
    sooner.end = sooner.start.addSecs(1800);
    state.events.push_back(sooner);
    model->setState(state);
    EXPECT_EQ(remade.count(), 1);
    ASSERT_EQ(card.rowCount(), 2);
    EXPECT_EQ(card.data(card.index(0), Qt::UserRole).toMap()[QStringLiteral("key")].toString(), "e0");
}

TEST_F(AgendaModelTest, RowsTurnImminentStartedAndJoinableByThemselves) {
    auto model = make();
    AgendaState state;
    state.hasConnectedCalendar = state.hasWorkingCalendar = true;
    CalendarEvent call = event("e1", 45, 30);
    call.joinURL = QUrl(QStringLiteral("https://meet.example.com/abc"));
    CalendarEvent declined = event("e2", 20, 30);
    declined.response = CalendarEvent::Response::declined;
    CalendarEvent cancelled = event("e3", 10, 30);
    cancelled.isCancelled = true;
    CalendarEvent local = event("e4", 40, 30);
    local.joinURL = QUrl(QStringLiteral("file:///etc/passwd"));
    state.events = {call, declined, cancelled, local};
    model->setState(state);
    const auto row = [&](const char* id) {
        for (const auto& r : model->popoverRows())
            if (r.toMap()[QStringLiteral("key")] == QString::fromUtf8(id)) return r.toMap();
        return QVariantMap();
    };
    // Declined and cancelled events are not listed; never imminent either.
    EXPECT_EQ(keys(model->popoverRows()), QStringList({"e4", "e1"}));
    for (const auto& e : {declined, cancelled}) EXPECT_FALSE(AgendaRows::imminent(e, e.start.addSecs(-60)));
    EXPECT_FALSE(row("e1")[QStringLiteral("imminent")].toBool());
    EXPECT_EQ(row("e1")[QStringLiteral("pillText")].toString(), AgendaRows::durationText(call, {QLocale(QLocale::English), QTimeZone::utc()}));

    advanceTo(*model, now, call.start.addSecs(-1800));
    EXPECT_TRUE(row("e1")[QStringLiteral("imminent")].toBool());
    EXPECT_TRUE(row("e1")[QStringLiteral("canJoin")].toBool());
    EXPECT_FALSE(row("e1")[QStringLiteral("countdown")].toString().isEmpty());
    EXPECT_EQ(row("e1")[QStringLiteral("countdown")].toString(), "30 Min");  // capitalised
    // A link of another scheme is never offered nor opened.
    EXPECT_TRUE(row("e4")[QStringLiteral("imminent")].toBool());
    EXPECT_FALSE(row("e4")[QStringLiteral("canJoin")].toBool());
    EXPECT_FALSE(model->openJoinLink(QStringLiteral("e4")));
    EXPECT_TRUE(urlsOpened.empty());
    EXPECT_TRUE(model->openJoinLink(QStringLiteral("e1")));
    ASSERT_EQ(urlsOpened.size(), 1u);
    EXPECT_EQ(urlsOpened[0], *call.joinURL);

    advanceTo(*model, now, call.start);
    EXPECT_TRUE(row("e1")[QStringLiteral("started")].toBool());
    EXPECT_EQ(row("e1")[QStringLiteral("countdown")].toString(), strings::text("mac.home.agenda.row.now"));
    EXPECT_EQ(row("e4")[QStringLiteral("pillText")].toString(), strings::text("mac.home.agenda.row.now"));
}

TEST_F(AgendaModelTest, HeadingsMarkEachDayAndOverlapsAreStrict) {
    const AgendaRows::Calendar calendar{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
    EXPECT_EQ(AgendaRows::dayTitle(kNow.addSecs(3600), kNow, calendar), strings::text("mac.home.timeline.today"));
    EXPECT_EQ(AgendaRows::dayTitle(kNow.addDays(1), kNow, calendar), strings::text("mac.home.agenda.tomorrow"));
    EXPECT_EQ(AgendaRows::dayTitle(kNow.addDays(2), kNow, calendar), "Friday, Dec 18");

    auto model = make();
    AgendaState state;
    state.hasConnectedCalendar = state.hasWorkingCalendar = true;
    state.events = {event("a", 30, 30), event("b", 60, 30), event("c", 75, 5), event("d", 15 * 60, 30)};
    model->setState(state);
    const auto rows = model->popoverRows();
    QStringList headings, overlapping;
    for (const auto& r : rows) {
        headings << r.toMap()[QStringLiteral("heading")].toString();
        if (r.toMap()[QStringLiteral("overlaps")].toBool()) overlapping << r.toMap()[QStringLiteral("key")].toString();
    }
    EXPECT_EQ(headings, QStringList({strings::text("mac.home.timeline.today"), "", "", strings::text("mac.home.agenda.tomorrow")}));
    EXPECT_EQ(overlapping, QStringList({"b", "c"}));  // a ends when b starts: no overlap
    EXPECT_FALSE(AgendaRows::overlaps(event("a", 0, 30), {event("a", 10, 30)}));  // the same id never overlaps
}

TEST_F(AgendaModelTest, TimesAndDayPeriodsFollowTheLocale) {
    const AgendaRows::Calendar us{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
    const AgendaRows::Calendar uk{QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()};
    const CalendarEvent e = event("e", 30, 90);  // 10:00 – 11:30
    EXPECT_EQ(AgendaRows::dayPeriodText(e, us), std::optional<QString>("AM"));
    EXPECT_EQ(AgendaRows::dayPeriodText(e, uk), std::nullopt);
    EXPECT_EQ(AgendaRows::startText(e, us), "10:00");
    EXPECT_EQ(AgendaRows::startText(e, uk), "10:00");
    EXPECT_TRUE(AgendaRows::timeText(e, us).contains("AM")) << AgendaRows::timeText(e, us).toStdString();
    EXPECT_TRUE(AgendaRows::timeText(e, uk).startsWith("10:00")) << AgendaRows::timeText(e, uk).toStdString();
    EXPECT_FALSE(AgendaRows::timeText(e, uk).contains("AM"));

    // Hours as the locale's own short time writes them: no leading zero on a 12-hour clock.
    struct Hours { QLocale locale; const char* start; const char* period; const char* range; };
    const Hours hours[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "9:05", "AM", "9:05\u2009\u2013\u200910:35\u202FAM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "09:05", "", "09:05\u201310:35"},
        {QLocale(QLocale::German, QLocale::Germany), "09:05", "", ""},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "9:05", "\uC624\uC804", ""},
    };
    CalendarEvent morning = event("m", 0, 90);
    morning.start = QDateTime(QDate(2026, 12, 16), QTime(9, 5), QTimeZone::utc());
    morning.end = morning.start.addSecs(90 * 60);
    for (const Hours& h : hours) {
        const AgendaRows::Calendar where{h.locale, QTimeZone::utc()};
        const std::string name = h.locale.name().toStdString();
        EXPECT_EQ(AgendaRows::startText(morning, where), QString::fromUtf8(h.start)) << name;
        EXPECT_EQ(AgendaRows::dayPeriodText(morning, where).value_or(QString()), QString::fromUtf8(h.period)) << name;
        const QString range = AgendaRows::timeText(morning, where);
        EXPECT_TRUE(range.contains(QString::fromUtf8(h.start))) << name << ": " << range.toStdString();
        if (*h.range) EXPECT_EQ(range, QString::fromUtf8(h.range)) << name << ": " << range.toStdString();
    }
    // The countdown is capitalised by the agenda's locale, whatever the process's default.
    EXPECT_EQ(AgendaRows::capitalized(QStringLiteral("in 5 min"), QLocale(QLocale::Turkish)), QString::fromUtf8("\u0130n 5 Min"));
    QLocale::setDefault(QLocale(QLocale::Turkish));
    const CalendarEvent soon = event("s", 30, 30);
    EXPECT_EQ(AgendaRows::countdown(soon, kNow, QLocale(QLocale::English, QLocale::UnitedStates)), "30 Min");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    CalendarEvent late = event("late", 0, 0);
    late.start = QDateTime(QDate(2026, 12, 16), QTime(23, 0), QTimeZone::utc());
    late.end = late.start.addSecs(7200);
    EXPECT_EQ(AgendaRows::timeText(late, uk), strings::format("mac.home.agenda.row.next_day", {"23:00", "01:00"}));

    CalendarEvent backwards = event("b", 60, 0);
    backwards.end = backwards.start.addSecs(-600);
    EXPECT_EQ(AgendaRows::timeText(backwards, uk), "10:30");
    EXPECT_EQ(AgendaRows::durationText(backwards, uk), AgendaRows::durationText(event("z", 0, 0), uk));
    const QString duration = AgendaRows::durationText(event("d", 0, 90), uk);
    EXPECT_TRUE(duration.startsWith("1 hr") && duration.contains("30 min")) << duration.toStdString();
}

TEST_F(AgendaModelTest, AttendeesAreSummarisedWithTheUserAsYou) {
    CalendarEvent e = event("e", 30, 30);
    const auto attendee = [](const char* name, const char* email, bool self = false) {
        CalendarEvent::Attendee a;
        if (name) a.name = QString::fromUtf8(name);
        a.email = QString::fromUtf8(email);
        a.isSelf = self;
        return a;
    };
    e.attendees = {attendee("Ann", "ann@x"), attendee("Bo", "bo@x"), attendee("Cy", "cy@x")};
    EXPECT_EQ(AgendaRows::attendeeSummary(e), "Ann & Bo & Cy");
    e.attendees = {attendee("Ann", "ann@x"), attendee(nullptr, "me@x", true), attendee("", "dee@x"), attendee("Ed", "ed@x"),
                   attendee("Flo", "flo@x")};
    EXPECT_EQ(AgendaRows::attendeeSummary(e), "Ann & " + strings::text("mac.home.agenda.row.you") + " & dee@x +2");
}

TEST_F(AgendaModelTest, TheFooterNamesTheZoneOrGivesItsId) {
    EXPECT_EQ(make(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Paris"))->timeZoneText(),
              strings::format("mac.home.agenda.timezone", {"Central European Standard Time"}));
    const QTimeZone unnamed(3600);
    EXPECT_EQ(make(QLocale(QLocale::English, QLocale::UnitedStates), unnamed)->timeZoneText(),
              strings::format("mac.home.agenda.timezone", {QString::fromUtf8(unnamed.id())}));
}

TEST_F(AgendaModelTest, ThePopoverSizeAndTheConnectPrompt) {
    auto model = make();
    EXPECT_EQ(model->popoverWidth(), 620);
    EXPECT_EQ(model->popoverHeight(), 560);
    model->setAvailableSize(QSizeF(300, 1000));
    EXPECT_EQ(model->popoverWidth(), 280);
    EXPECT_EQ(model->popoverHeight(), 640);
    model->openAgenda();
    EXPECT_TRUE(model->showsAgenda());
    model->prepare();
    EXPECT_FALSE(model->showsAgenda());
    model->connectCalendar();
    ASSERT_EQ(settingsOpened.size(), 1u);
    EXPECT_EQ(settingsOpened[0], std::make_pair(QStringLiteral("connections"), QStringLiteral("calendars")));
}

TEST_F(AgendaModelTest, ARowsEventIsHandedOnByItsKey) {
    auto model = make();
    CalendarEvent standup = event("e1", 30, 15, "Standup");
    standup.iCalUID = QStringLiteral("series-1");
    standup.isRecurring = true;
    model->setState({.events = {standup, event("e2", 60, 30)}});
    const QVariant handed = model->event(QStringLiteral("e1"));
    ASSERT_TRUE(handed.canConvert<CalendarEvent>());
    EXPECT_EQ(handed.value<CalendarEvent>(), standup);
    EXPECT_FALSE(model->event(QStringLiteral("gone")).isValid());
}

}  // namespace
