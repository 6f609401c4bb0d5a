#pragma once
// The people picker: who a transcript speaker, or one line, really is. It offers the other
// attendees of the calendar event that best overlaps the meeting, the workspace directory's
// matches for the typed query, and the typed text as a new person. The choice becomes a directory
// person (an attendee or a typed name is looked up or added on the service first) and goes to the
// owner's `pick`; when that succeeds the sheet asks to be dismissed. Main thread only.

#include "api/TranscriptRecords.h"
#include "detection/calendar/CalendarEvent.h"
#include "store/model/StoredMeeting.h"
#include "ui/transcript/SpeakerMenu.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto {
namespace core {
class Clock;
}
namespace api {
class VeltoClient;
}
namespace store {
class MeetingLibrary;
}
}  // namespace velto

namespace velto::ui::transcript {

// What a correction view and its sheets reach: the store of corrections, the library, the service
// client (none without a service), the account's capabilities, the clock and the clipboard.
struct CorrectionServices {
    TranscriptCorrections* corrections = nullptr;
    store::MeetingLibrary* library = nullptr;
    api::VeltoClient* client = nullptr;
    std::function<bool(const QString&)> can;
    core::Clock* clock = nullptr;
    // Puts plain text on the clipboard; the system clipboard when unset.
    std::function<void(const QString&)> copy;

    void copyText(const QString& text) const;
    [[nodiscard]] bool allows(const QString& capability) const { return can && can(capability); }
};

// The failure text shown for what a correction, a pick or a search threw.
QString failureText(std::exception_ptr error);

// The calendar event that best overlaps the meeting: not all-day, not cancelled, with a positive
// overlap; on a tie the earlier one in the list.
std::optional<detection::calendar::CalendarEvent> bestOverlappingEvent(const std::vector<detection::calendar::CalendarEvent>& events,
                                                            const QDateTime& start, const QDateTime& end);
// The meeting's span for matching: its start, and its end but at least a minute after the start.
std::pair<QDateTime, QDateTime> matchingSpan(const store::model::StoredMeeting& meeting);

class PeoplePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view that shows the sheet")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Each calendar row: {email, title, subtitle}; each workspace row: {id, title, subtitle}.
    Q_PROPERTY(QVariantList calendarRows READ calendarRowsForView NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList workspaceRows READ workspaceRowsForView NOTIFY rowsChanged)
    Q_PROPERTY(bool offersTypedName READ offersTypedName NOTIFY rowsChanged)
    Q_PROPERTY(QString typedNameTitle READ typedNameTitle NOTIFY rowsChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)

public:
    using Pick = std::function<QCoro::Task<>(api::DirectoryPerson)>;
    static constexpr std::chrono::milliseconds searchPause{250};

    PeoplePickerModel(store::model::StoredMeeting meeting, PickerPurpose purpose, CorrectionServices services, Pick pick,
                      QObject* parent = nullptr);
    ~PeoplePickerModel() override;

    [[nodiscard]] const PickerPurpose& purpose() const { return purpose_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] const QString& query() const { return query_; }
    void setQuery(const QString& query);
    [[nodiscard]] QString trimmedQuery() const { return query_.trimmed(); }
    [[nodiscard]] const std::vector<api::DirectoryPerson>& people() const { return people_; }
    [[nodiscard]] const std::vector<detection::calendar::CalendarEvent::Attendee>& attendees() const { return attendees_; }
    [[nodiscard]] std::vector<detection::calendar::CalendarEvent::Attendee> calendarRows() const;
    [[nodiscard]] QVariantList calendarRowsForView() const;
    [[nodiscard]] QVariantList workspaceRowsForView() const;
    [[nodiscard]] bool offersTypedName() const;
    [[nodiscard]] QString typedNameTitle() const;
    [[nodiscard]] bool isWorking() const { return isWorking_; }
    [[nodiscard]] const QString& failure() const { return failure_; }
    [[nodiscard]] QString footnote() const;

    // The sheet was shown: matches the calendar event once and runs the first search.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseAttendee(int row);  // a row of calendarRows
    Q_INVOKABLE void choosePerson(int row);    // a row of workspaceRows
    Q_INVOKABLE void chooseTypedName();
    // Return in the search field: the typed-name choice when it is offered.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();

    // Previews: the lists as a finished lookup and search would leave them.
    void preset(std::vector<detection::calendar::CalendarEvent::Attendee> attendees, std::vector<api::DirectoryPerson> people);
    void setFailureForPreview(const QString& failure) { setFailure(failure); }

    QCoro::Task<> loadAttendees();
    QCoro::Task<api::DirectoryPerson> createPerson(QString displayName, std::optional<QString> email);
    // Runs the step that yields the person, then `pick`, then asks to be dismissed.
    void choose(std::function<QCoro::Task<api::DirectoryPerson>()> step);

signals:
    void queryChanged();
    void rowsChanged();
    void isWorkingChanged();
    void failureChanged();
    void dismissRequested();

private:
    QCoro::Task<> searchDirectory(QString query, int generation);
    QCoro::Task<> runChoice(std::function<QCoro::Task<api::DirectoryPerson>()> step);
    QCoro::Task<api::DirectoryPerson> personForAttendee(detection::calendar::CalendarEvent::Attendee attendee);
    void setWorking(bool on);
    void setFailure(const QString& failure);

    store::model::StoredMeeting meeting_;
    PickerPurpose purpose_;
    CorrectionServices services_;
    Pick pick_;
    QString query_;
    QString searchedQuery_;
    bool started_ = false;
    int searchGeneration_ = 0;
    std::vector<api::DirectoryPerson> people_;
    std::vector<detection::calendar::CalendarEvent::Attendee> attendees_;
    bool isWorking_ = false;
    QString failure_;
};

}  // namespace velto::ui::transcript
