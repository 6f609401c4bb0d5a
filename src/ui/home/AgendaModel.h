#pragma once
// The home page's agenda: the next two events of the connected calendars on a card, a status line
// or a prompt when there is nothing to list, and a popover with every event of the next 24 hours.
//
// `AgendaClock` publishes the instant the agenda is drawn for: every minute for a day and the four
// instants of every event (an hour and half an hour before its start, its start and its end), each
// reached by one single-shot timer, so that rows turn to "starting soon", "now" and "join" and
// leave the list by themselves. `AgendaRows` holds the rules of one row as pure functions of the
// event and that instant. `AgendaModel` reads the upcoming events' state and publishes the rows.
// Main thread only.
#include "detection/calendar/CalendarEvent.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace velto {
namespace detection::calendar {
class UpcomingMeetings;
}
namespace folders {
class FolderStore;
}
}  // namespace velto

namespace velto::ui::home {

using detection::calendar::CalendarEvent;

namespace AgendaRows {

// The redraw instants from t0: t0 + i minutes for i = 0 … 1440, then every event's start − 3600 s,
// start − 1800 s, start and end that lie after t0, all sorted (duplicates kept).
std::vector<QDateTime> agendaSchedule(const std::vector<CalendarEvent>& events, const QDateTime& t0);

struct Calendar {
    QLocale locale;
    QTimeZone zone;
};

// "Today", "Tomorrow", else the weekday with the abbreviated month and the day.
QString dayTitle(const QDateTime& date, const QDateTime& now, const Calendar& calendar);
// Some other event (another id) starts before this one ends and ends after it starts.
bool overlaps(const CalendarEvent& event, const std::vector<CalendarEvent>& allEvents);
// An hour-and-minute interval on one day; across midnight both short times with the next-day text;
// an end before the start shows the start alone.
QString timeText(const CalendarEvent& event, const Calendar& calendar);
// Up to three names joined with " & " (the user as "you"), then " +" and the number of the others.
QString attendeeSummary(const CalendarEvent& event);
// The start's day period, only in locales that use a 12-hour clock.
std::optional<QString> dayPeriodText(const CalendarEvent& event, const Calendar& calendar);
// The start's hour and minute without a day period.
QString startText(const CalendarEvent& event, const Calendar& calendar);
// Hours and minutes of the event, abbreviated; a negative span counts as zero.
QString durationText(const CalendarEvent& event, const Calendar& calendar);
// The join link may be handed to the desktop: an http or https address.
bool isOpenableJoinLink(const std::optional<QUrl>& link);
bool imminent(const CalendarEvent& event, const QDateTime& now);
// Imminent with an openable join link.
bool canJoin(const CalendarEvent& event, const QDateTime& now);
bool started(const CalendarEvent& event, const QDateTime& now);
// The countdown with the first letter of every word upper-cased and the others lower-cased, by
// the rules of the agenda's locale.
QString countdown(const CalendarEvent& event, const QDateTime& now, const QLocale& locale);
// The hour before the start.
bool inPrepareWindow(const CalendarEvent& event, const QDateTime& now);
// Every word's first letter upper-cased, its other letters lower-cased.
QString capitalized(const QString& text, const QLocale& locale);

}  // namespace AgendaRows

class AgendaClock : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    explicit AgendaClock(std::function<QDateTime()> clock = {}, QObject* parent = nullptr);
    [[nodiscard]] QDateTime now() const { return now_; }
    [[nodiscard]] const std::vector<QDateTime>& schedule() const { return schedule_; }
    // The instant the timer waits for; none past the end of the schedule.
    [[nodiscard]] std::optional<QDateTime> nextInstant() const;
    // Builds the schedule again from the clock's time, which becomes `now`.
    void setEvents(const std::vector<CalendarEvent>& events);
    // The timer reached the next instant: it becomes `now` and the timer is set to the one after.
    void advance();

signals:
    void nowChanged();

private:
    void arm();
    void publish(const QDateTime& at);

    std::function<QDateTime()> clock_;
    std::vector<CalendarEvent> events_;
    std::vector<QDateTime> schedule_;
    size_t next_ = 0;
    QDateTime now_;
    QTimer timer_;
};

// What the agenda reads of the upcoming events.
struct AgendaState {
    std::vector<CalendarEvent> events;
    bool isLoading = false;
    std::optional<QString> problem;
    std::set<QString> failedConnectionIds;
    std::optional<QString> calendarsNotice;
    bool hasConnectedCalendar = false;
    bool hasWorkingCalendar = false;
};

// Rows for a view's Repeater, one "modelData" role each (a row's map). Rows that keep their keys in
// order are changed in place, so their views (and a menu open in one) stay; other changes remake all.
class AgendaRowList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    void setRows(const QVariantList& rows);

private:
    QVariantList rows_;
};

class AgendaModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the agenda")
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // Rows: {key, heading, title, start, dayPeriod, timeText, attendees, overlaps, imminent, started,
    // canJoin, pillText, countdown (while imminent), showsOptions, inPrepareWindow, folderLabel,
    // seriesUid, last}. rowsChanged comes only when one of these properties reads differently:
    // the views rebuild their rows on it, and most of the clock's minutes change none.
    Q_PROPERTY(QVariantList cardRows READ cardRows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList popoverRows READ popoverRows NOTIFY rowsChanged)
    // The same rows for the views, changed in place while their events stay.
    Q_PROPERTY(velto::ui::home::AgendaRowList* cardList READ cardList CONSTANT)
    Q_PROPERTY(velto::ui::home::AgendaRowList* popoverList READ popoverList CONSTANT)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    // "none", "warning", "secondary", "connect" (the connect prompt) or "empty" (the no-events prompt).
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY rowsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY rowsChanged)
    Q_PROPERTY(bool showsButton READ showsButton NOTIFY rowsChanged)
    Q_PROPERTY(bool showsAgenda READ showsAgenda WRITE setShowsAgenda NOTIFY showsAgendaChanged)
    Q_PROPERTY(QSizeF availableSize READ availableSize WRITE setAvailableSize NOTIFY availableSizeChanged)
    Q_PROPERTY(qreal popoverWidth READ popoverWidth NOTIFY availableSizeChanged)
    Q_PROPERTY(qreal popoverHeight READ popoverHeight NOTIFY availableSizeChanged)
    Q_PROPERTY(QString timeZoneText READ timeZoneText NOTIFY rowsChanged)
    // Where the folder views' series row of an event comes from ("" while the application does
    // not carry them).
    Q_PROPERTY(QString folderRowUrl READ folderRowUrl CONSTANT)

public:
    struct Sources {
        folders::FolderStore* folders = nullptr;
        // Shows the settings at a category and anchor ("connections", "calendars").
        std::function<void(const QString& category, const QString& anchor)> openSettings;
        std::function<void(const QUrl&)> openUrl;  // default: the desktop's handler
        std::function<QDateTime()> clock;           // default: the system clock
        QLocale locale;
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit AgendaModel(Sources sources, QObject* parent = nullptr);

    // Follows the application's upcoming events (their state is read at every change).
    void follow(detection::calendar::UpcomingMeetings* upcoming);
    void setState(AgendaState state);
    [[nodiscard]] const AgendaState& state() const { return state_; }
    [[nodiscard]] AgendaClock& clock() { return clock_; }

    [[nodiscard]] QDateTime now() const { return clock_.now(); }
    // The events of the next 24 hours at `now`, and the card's first two.
    [[nodiscard]] std::vector<CalendarEvent> agendaEvents() const;
    [[nodiscard]] std::vector<CalendarEvent> cardEvents() const;
    [[nodiscard]] QVariantList cardRows() const;
    [[nodiscard]] QVariantList popoverRows() const;
    [[nodiscard]] AgendaRowList* cardList() { return &cardList_; }
    [[nodiscard]] AgendaRowList* popoverList() { return &popoverList_; }
    [[nodiscard]] int eventCount() const { return int(agendaEvents().size()); }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString statusKind() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool showsButton() const { return !agendaEvents().empty(); }
    [[nodiscard]] bool showsAgenda() const { return showsAgenda_; }
    void setShowsAgenda(bool shows);
    [[nodiscard]] QSizeF availableSize() const { return availableSize_; }
    void setAvailableSize(const QSizeF& size);
    [[nodiscard]] qreal popoverWidth() const;
    [[nodiscard]] qreal popoverHeight() const;
    [[nodiscard]] QString timeZoneText() const;

    Q_INVOKABLE void openAgenda() { setShowsAgenda(true); }
    Q_INVOKABLE void closeAgenda() { setShowsAgenda(false); }
    // The connect prompt's button.
    Q_INVOKABLE void connectCalendar();
    // The row's join button; refuses a link that is not http or https.
    Q_INVOKABLE bool openJoinLink(const QString& eventId);
    // A popover row's prepare action.
    Q_INVOKABLE void prepare() { setShowsAgenda(false); }
    // The event of a row (its key), as a detection::calendar::CalendarEvent for the folder views' series
    // row; an empty value for a key the agenda does not hold.
    Q_INVOKABLE QVariant event(const QString& key) const;
    [[nodiscard]] static QString folderRowUrl();

signals:
    void nowChanged();
    void rowsChanged();
    void showsAgendaChanged();
    void availableSizeChanged();

private:
    [[nodiscard]] QVariantList rows(const std::vector<CalendarEvent>& events, const std::vector<CalendarEvent>& all) const;
    [[nodiscard]] QVariantMap row(const CalendarEvent& event, const std::vector<CalendarEvent>& all, bool heading,
                                  bool last) const;
    void logRefusedLinks();
    // What the properties that rowsChanged announces read now.
    [[nodiscard]] QVariantList reading() const;
    // Emits rowsChanged when they read differently from the last time it was emitted.
    void publish();

    Sources sources_;
    AgendaClock clock_;
    AgendaState state_;
    bool showsAgenda_ = false;
    QSizeF availableSize_{900, 800};
    mutable QSet<QString> refusedLinks_;
    QVariantList published_;
    AgendaRowList cardList_;
    AgendaRowList popoverList_;
};

}  // namespace velto::ui::home
