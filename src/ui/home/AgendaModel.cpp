#include "ui/home/AgendaModel.h"

#include "core/Strings.h"
#include "detection/calendar/CalendarServices.h"
#include "detection/calendar/UpcomingMeeting.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "folders/FolderStore.h"
#include "ui/kit/DateFormats.h"

#include <QDesktopServices>
#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcAgenda, "velto.home.agenda")

namespace velto::ui::home {

namespace AgendaRows {

std::vector<QDateTime> agendaSchedule(const std::vector<CalendarEvent>& events, const QDateTime& t0) {
    std::vector<QDateTime> out;
    out.reserve(1441 + 4 * events.size());
    for (int i = 0; i <= 1440; ++i) out.push_back(t0.addSecs(qint64(i) * 60));
    for (const CalendarEvent& event : events)
        for (const QDateTime& at : {event.start.addSecs(-3600), event.start.addSecs(-1800), event.start, event.end})
            if (at > t0) out.push_back(at);
    std::stable_sort(out.begin(), out.end());
    return out;
}

QString dayTitle(const QDateTime& date, const QDateTime& now, const Calendar& calendar) {
    const QDate day = date.toTimeZone(calendar.zone).date();
    const QDate today = now.toTimeZone(calendar.zone).date();
    if (day == today) return core::strings::text("mac.home.timeline.today");
    if (day == today.addDays(1)) return core::strings::text("mac.home.agenda.tomorrow");
    return kit::formats::skeleton(date, "EEEEMMMd", calendar.locale, calendar.zone);
}

bool overlaps(const CalendarEvent& event, const std::vector<CalendarEvent>& allEvents) {
    return std::any_of(allEvents.begin(), allEvents.end(), [&](const CalendarEvent& other) {
        return other.id != event.id && other.start < event.end && other.end > event.start;
    });
}

QString timeText(const CalendarEvent& event, const Calendar& calendar) {
    const QDate startDay = event.start.toTimeZone(calendar.zone).date();
    const QDate endDay = event.end.toTimeZone(calendar.zone).date();
    if (startDay == endDay) {
        if (event.end < event.start) return kit::formats::skeleton(event.start, "jmm", calendar.locale, calendar.zone);
        return kit::formats::interval(event.start, event.end, "jmm", calendar.locale, calendar.zone);
    }
    return core::strings::format("mac.home.agenda.row.next_day",
                           {kit::formats::shortTime(event.start, calendar.locale, calendar.zone),
                            kit::formats::shortTime(event.end, calendar.locale, calendar.zone)});
}

QString attendeeSummary(const CalendarEvent& event) {
    QStringList names;
    for (size_t i = 0; i < event.attendees.size() && i < 3; ++i) {
        const auto& attendee = event.attendees[i];
        names << (attendee.isSelf ? core::strings::text("mac.home.agenda.row.you") : attendee.displayName());
    }
    QString out = names.join(QStringLiteral(" & "));
    if (event.attendees.size() > 3) out += QStringLiteral(" +") + QString::number(event.attendees.size() - 3);
    return out;
}

std::optional<QString> dayPeriodText(const CalendarEvent& event, const Calendar& calendar) {
    if (!kit::formats::usesDayPeriod(calendar.locale)) return std::nullopt;
    return kit::formats::pattern(event.start, "a", calendar.locale, calendar.zone);
}

QString startText(const CalendarEvent& event, const Calendar& calendar) {
    return kit::formats::hourAndMinute(event.start, calendar.locale, calendar.zone);
}

QString durationText(const CalendarEvent& event, const Calendar& calendar) {
    return kit::formats::hoursAndMinutes(std::max<qint64>(0, event.start.secsTo(event.end)), calendar.locale);
}

bool isOpenableJoinLink(const std::optional<QUrl>& link) {
    if (!link || !link->isValid() || link->host().isEmpty()) return false;
    const QString scheme = link->scheme().toLower();
    return scheme == u"https" || scheme == u"http";
}

bool imminent(const CalendarEvent& event, const QDateTime& now) { return detection::calendar::isImminent(event, now); }

bool canJoin(const CalendarEvent& event, const QDateTime& now) {
    return imminent(event, now) && isOpenableJoinLink(event.joinURL);
}

bool started(const CalendarEvent& event, const QDateTime& now) { return event.start <= now; }

QString capitalized(const QString& text, const QLocale& locale) {
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isLetter()) {
            out += wordStart ? locale.toUpper(QString(c)) : locale.toLower(QString(c));
            wordStart = false;
        } else {
            out += c;
            wordStart = c.isSpace();
        }
    }
    return out;
}

QString countdown(const CalendarEvent& event, const QDateTime& now, const QLocale& locale) {
    return capitalized(detection::calendar::UpcomingMeeting::countdownText(event, now), locale);
}

bool inPrepareWindow(const CalendarEvent& event, const QDateTime& now) {
    return event.start > now && now.secsTo(event.start) <= 3600;
}

}  // namespace AgendaRows

// ---- Clock ----

AgendaClock::AgendaClock(std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return QDateTime::currentDateTimeUtc(); };
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AgendaClock::advance);
    setEvents({});
}

std::optional<QDateTime> AgendaClock::nextInstant() const {
    if (next_ < schedule_.size()) return schedule_[next_];
    return std::nullopt;
}

void AgendaClock::setEvents(const std::vector<CalendarEvent>& events) {
    events_ = events;
    const QDateTime t0 = clock_();
    schedule_ = AgendaRows::agendaSchedule(events_, t0);
    next_ = 0;
    while (next_ < schedule_.size() && schedule_[next_] <= t0) ++next_;
    publish(t0);
    arm();
}

void AgendaClock::advance() {
    if (next_ >= schedule_.size()) {
        // The day of instants ran out: a new day from now.
        setEvents(events_);
        return;
    }
    const QDateTime at = schedule_[next_];
    while (next_ < schedule_.size() && schedule_[next_] <= at) ++next_;
    publish(at);
    arm();
}

void AgendaClock::publish(const QDateTime& at) {
    if (now_ == at) return;
    now_ = at;
    emit nowChanged();
}

void AgendaClock::arm() {
    timer_.stop();
    const auto next = nextInstant();
    const qint64 wait = next ? std::max<qint64>(0, clock_().msecsTo(*next)) : 60'000;
    timer_.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

// ---- Model ----

AgendaModel::AgendaModel(Sources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), clock_(sources_.clock, this) {
    connect(&clock_, &AgendaClock::nowChanged, this, [this] {
        emit nowChanged();
        logRefusedLinks();
        publish();
    });
    if (auto* store = sources_.folders) connect(store, &folders::FolderStore::foldersChanged, this, &AgendaModel::publish);
    published_ = reading();
    cardList_.setRows(published_[0].toList());
    popoverList_.setRows(published_[1].toList());
}

QVariantList AgendaModel::reading() const {
    // The count and whether the button shows follow from the popover's rows.
    return {cardRows(), popoverRows(), countText(), statusKind(), statusText(), timeZoneText()};
}

void AgendaModel::publish() {
    QVariantList reading = this->reading();
    if (reading == published_) return;
    published_ = std::move(reading);
    cardList_.setRows(published_[0].toList());
    popoverList_.setRows(published_[1].toList());
    emit rowsChanged();
}

// ---- Row lists ----

int AgendaRowList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant AgendaRowList::data(const QModelIndex& index, int role) const {
    if (role != Qt::UserRole || !index.isValid() || index.row() >= rows_.size()) return {};
    return rows_[index.row()];
}

QHash<int, QByteArray> AgendaRowList::roleNames() const { return {{Qt::UserRole, "modelData"}}; }

void AgendaRowList::setRows(const QVariantList& rows) {
    const auto key = [](const QVariant& row) { return row.toMap().value(QStringLiteral("key")); };
    const bool sameEvents = rows.size() == rows_.size() &&
                            std::equal(rows.begin(), rows.end(), rows_.begin(),
                                       [&](const QVariant& a, const QVariant& b) { return key(a) == key(b); });
    if (!sameEvents) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        rows_[i] = rows[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

void AgendaModel::follow(detection::calendar::UpcomingMeetings* upcoming) {
    if (!upcoming) return;
    const auto read = [this, upcoming] {
        AgendaState state;
        state.events = upcoming->events();
        state.isLoading = upcoming->isLoading();
        state.problem = upcoming->problem();
        state.failedConnectionIds = upcoming->failedConnectionIds();
        state.calendarsNotice = upcoming->calendarsNotice();
        state.hasConnectedCalendar = upcoming->hasConnectedCalendar();
        state.hasWorkingCalendar = upcoming->integrations().hasWorkingCalendar();
        setState(std::move(state));
    };
    for (auto signal : {&detection::calendar::UpcomingMeetings::eventsChanged, &detection::calendar::UpcomingMeetings::isLoadingChanged,
                        &detection::calendar::UpcomingMeetings::problemChanged, &detection::calendar::UpcomingMeetings::failedConnectionIdsChanged,
                        &detection::calendar::UpcomingMeetings::calendarsNoticeChanged})
        connect(upcoming, signal, this, read);
    read();
}

void AgendaModel::setState(AgendaState state) {
    const bool eventsChanged = state.events != state_.events;
    state_ = std::move(state);
    if (eventsChanged) clock_.setEvents(state_.events);  // a new schedule from now
    logRefusedLinks();
    publish();
}

std::vector<CalendarEvent> AgendaModel::agendaEvents() const {
    return detection::calendar::UpcomingMeeting::events(state_.events, clock_.now());
}

std::vector<CalendarEvent> AgendaModel::cardEvents() const {
    auto events = agendaEvents();
    if (events.size() > 2) events.resize(2);
    return events;
}

QVariantList AgendaModel::cardRows() const { return rows(cardEvents(), agendaEvents()); }

QVariantList AgendaModel::popoverRows() const {
    const auto all = agendaEvents();
    return rows(all, all);
}

QVariantList AgendaModel::rows(const std::vector<CalendarEvent>& events, const std::vector<CalendarEvent>& all) const {
    QVariantList out;
    const AgendaRows::Calendar calendar{sources_.locale, sources_.zone};
    for (size_t i = 0; i < events.size(); ++i) {
        const bool heading = i == 0 || events[i].start.toTimeZone(calendar.zone).date() !=
                                           events[i - 1].start.toTimeZone(calendar.zone).date();
        out.push_back(row(events[i], all, heading, i + 1 == events.size()));
    }
    return out;
}

QVariantMap AgendaModel::row(const CalendarEvent& event, const std::vector<CalendarEvent>& all, bool heading,
                             bool last) const {
    using namespace AgendaRows;
    const Calendar calendar{sources_.locale, sources_.zone};
    const QDateTime at = clock_.now();
    const bool isImminent = imminent(event, at);
    const bool hasStarted = started(event, at);
    // Only an imminent event's countdown is shown; further ones would change every row every minute.
    const QString countdownText = isImminent ? countdown(event, at, calendar.locale) : QString();
    QString pill;
    if (isImminent)
        pill = hasStarted ? core::strings::text("mac.home.agenda.row.now") : countdownText;
    else
        pill = durationText(event, calendar);
    QString folderLabel;
    bool linked = false;
    if (sources_.folders) {
        if (const auto folder = sources_.folders->folderForSeries(event.iCalUID))
            folderLabel = core::strings::format("mac.home.agenda.auto_add", {folder->name});
        // The popover explains filing only while no folder follows the series (the series row
        // then names the folder).
        linked = sources_.folders->localFolderForSeries(event.iCalUID).has_value();
    }
    return QVariantMap{
        {QStringLiteral("key"), event.id},
        {QStringLiteral("heading"), heading ? dayTitle(event.start, at, calendar) : QString()},
        {QStringLiteral("title"), event.title},
        {QStringLiteral("start"), startText(event, calendar)},
        {QStringLiteral("dayPeriod"), dayPeriodText(event, calendar).value_or(QString())},
        {QStringLiteral("timeText"), timeText(event, calendar)},
        {QStringLiteral("attendees"), event.attendees.empty() ? QString() : attendeeSummary(event)},
        {QStringLiteral("overlaps"), AgendaRows::overlaps(event, all)},
        {QStringLiteral("imminent"), isImminent},
        {QStringLiteral("started"), hasStarted},
        {QStringLiteral("canJoin"), canJoin(event, at)},
        {QStringLiteral("pillText"), pill},
        {QStringLiteral("countdown"),
         !isImminent ? QString() : hasStarted ? core::strings::text("mac.home.agenda.row.now") : countdownText},
        {QStringLiteral("showsOptions"), event.isRecurring && event.iCalUID.has_value()},
        {QStringLiteral("inPrepareWindow"), inPrepareWindow(event, at)},
        {QStringLiteral("folderLabel"), folderLabel},
        {QStringLiteral("autoAddExplanation"),
         linked ? QString() : core::strings::format("mac.home.agenda.auto_add_explanation", {event.title})},
        {QStringLiteral("seriesUid"), event.iCalUID.value_or(QString())},
        {QStringLiteral("last"), last},
    };
}

QVariant AgendaModel::event(const QString& key) const {
    for (const CalendarEvent& e : state_.events)
        if (e.id == key) return QVariant::fromValue(e);
    return {};
}

QString AgendaModel::folderRowUrl() {
    static const QString file = QStringLiteral(":/Velto/Folders/UpcomingFolderRow.qml");
    return QFile::exists(file) ? QStringLiteral("qrc") + file : QString();
}

void AgendaModel::logRefusedLinks() {
    for (const CalendarEvent& event : state_.events)
        if (event.joinURL && !AgendaRows::isOpenableJoinLink(event.joinURL) && !refusedLinks_.contains(event.id)) {
            refusedLinks_.insert(event.id);
            qCWarning(lcAgenda) << "A join link that is not a web address is not offered; scheme:" << event.joinURL->scheme();
        }
}

QString AgendaModel::countText() const { return core::strings::format("mac.home.agenda.upcoming_count", {eventCount()}); }

QString AgendaModel::statusKind() const {
    if (state_.problem) return QStringLiteral("warning");
    const bool listed = !agendaEvents().empty();
    if (state_.hasConnectedCalendar || listed) {
        if (state_.failedConnectionIds.empty() && state_.hasWorkingCalendar) {
            if (!cardEvents().empty()) return QStringLiteral("none");
            if (state_.isLoading) return QStringLiteral("secondary");
            return QStringLiteral("empty");
        }
        return QStringLiteral("warning");
    }
    return state_.isLoading ? QStringLiteral("secondary") : QStringLiteral("connect");
}

QString AgendaModel::statusText() const {
    const QString kind = statusKind();
    if (kind == u"secondary") return core::strings::text("mac.home.agenda.checking");
    if (kind != u"warning") return {};
    if (state_.problem) return core::strings::format("mac.home.agenda.refresh_failed", {*state_.problem});
    if (!state_.failedConnectionIds.empty() && state_.calendarsNotice) return *state_.calendarsNotice;
    return core::strings::text("mac.home.agenda.calendars_unreadable");
}

void AgendaModel::setShowsAgenda(bool shows) {
    if (showsAgenda_ == shows) return;
    showsAgenda_ = shows;
    emit showsAgendaChanged();
}

void AgendaModel::setAvailableSize(const QSizeF& size) {
    if (availableSize_ == size) return;
    availableSize_ = size;
    emit availableSizeChanged();
}

qreal AgendaModel::popoverWidth() const { return std::clamp(availableSize_.width() - 32, 280.0, 620.0); }
qreal AgendaModel::popoverHeight() const { return std::clamp(availableSize_.height() * 0.7, 240.0, 640.0); }

QString AgendaModel::timeZoneText() const {
    const QString name =
        kit::formats::zoneName(sources_.zone, sources_.locale, clock_.now()).value_or(QString::fromUtf8(sources_.zone.id()));
    return core::strings::format("mac.home.agenda.timezone", {name});
}

void AgendaModel::connectCalendar() {
    if (sources_.openSettings) sources_.openSettings(QStringLiteral("connections"), QStringLiteral("calendars"));
}

bool AgendaModel::openJoinLink(const QString& eventId) {
    for (const CalendarEvent& event : state_.events) {
        if (event.id != eventId) continue;
        if (!AgendaRows::isOpenableJoinLink(event.joinURL)) {
            qCWarning(lcAgenda) << "Refused to open a join link that is not a web address";
            return false;
        }
        if (sources_.openUrl)
            sources_.openUrl(*event.joinURL);
        else
            QDesktopServices::openUrl(*event.joinURL);
        return true;
    }
    return false;
}

}  // namespace velto::ui::home
