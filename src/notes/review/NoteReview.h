#pragma once
// NoteReview: the one model of the process through which the user edits a meeting's stored note —
// the overview, the items (reword, remove, owner and due date, add) and the reviewed mark. Each
// edit is written to the local database first and then, for a cloud meeting that has a remote id,
// sent to the service. A failed local write leaves the service alone; a failed service call keeps
// the local change and leaves a not-synced message. Nothing is queued for a later attempt.
//
// `saving` names the edit under way ("overview", "add", or the item's id); `failure` holds the
// message of the last failed edit until the next edit that is not a no-change. The operations
// never throw. Main thread only; the service calls are the only suspension points.
#include "store/model/MeetingNote.h"
#include "store/model/StoredMeeting.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::api {
class VeltoClient;
}
namespace velto::store {
class MeetingLibrary;
}

namespace velto::notes::review {

class NoteReview : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(QString saving READ savingText NOTIFY savingChanged)

public:
    NoteReview(store::MeetingLibrary& library, api::VeltoClient& client, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] const std::optional<QString>& saving() const { return saving_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] QString savingText() const { return saving_.value_or(QString()); }

    // The meeting's id on the service: its remote id when it has one and is a cloud meeting.
    [[nodiscard]] std::optional<QString> serviceId(const store::model::StoredMeeting& meeting) const;

    QCoro::Task<> saveOverview(QString text, store::model::MeetingNote note, store::model::StoredMeeting meeting);
    QCoro::Task<> markReviewed(store::model::StoredMeeting meeting);
    QCoro::Task<> deleteItem(store::model::MeetingNote::Item item, store::model::StoredMeeting meeting);
    QCoro::Task<> rewordItem(store::model::MeetingNote::Item item, QString text, store::model::StoredMeeting meeting);
    // The owner is trimmed (empty: no owner); a due date on the item's own calendar day (current
    // zone) counts as unchanged. Only the changed members are sent; a removed one as cleared.
    QCoro::Task<> setOwnerAndDue(store::model::MeetingNote::Item item, std::optional<QString> owner, std::optional<QDateTime> dueAt,
                                 store::model::StoredMeeting meeting);
    // Owner and due date only for action items. Answers whether the item was stored locally (an
    // empty text stores nothing); the service's answered note then replaces the stored one.
    QCoro::Task<bool> addItem(store::model::MeetingNote::Kind kind, QString text, std::optional<QString> owner,
                              std::optional<QDateTime> dueAt, std::optional<QString> section, store::model::StoredMeeting meeting);

    // Trimming: white space and line breaks at both ends.
    static QString trimmed(const QString& text) { return text.trimmed(); }
    // Both absent, or both on the same calendar day in the current time zone.
    static bool sameDay(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);

signals:
    void failureChanged();
    void savingChanged();

private:
    void setFailure(std::optional<QString> value);
    void setSaving(std::optional<QString> value);
    // Runs the local write; on failure records the database's message, clears `saving` and answers false.
    template <class Write>
    bool writeLocally(Write&& write);

    store::MeetingLibrary& library_;
    api::VeltoClient& client_;
    std::optional<QString> failure_;
    std::optional<QString> saving_;
};

}  // namespace velto::notes::review
