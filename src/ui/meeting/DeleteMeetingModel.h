#pragma once
// The confirmation before a stored meeting is deleted for good: the message of what goes and what
// stays, the deletion through the library, the service copy taken out of the workspace list, and
// the failure text. A meeting whose deletion runs is not deleted a second time meanwhile.

#include "store/MeetingLibrary.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::meeting {

// The workspace's list of service meetings, as far as the dialog changes it.
class WorkspaceMeetingRemoval {
public:
    virtual ~WorkspaceMeetingRemoval() = default;
    virtual void removeWorkspaceMeeting(const QString& remoteId) = 0;
};

// The sentences of the confirmation, joined with a space.
QString deletionMessage(const store::MeetingLibrary::DeletionSummary& summary);

class DeleteMeetingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString meetingId READ meetingIdText WRITE setMeetingIdText NOTIFY meetingIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY titleChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)

public:
    explicit DeleteMeetingModel(QObject* parent = nullptr);

    void setLibrary(store::MeetingLibrary* library) { library_ = library; }
    void setWorkspaceMeetings(WorkspaceMeetingRemoval* list) { workspace_ = list; }
    // Previews: the summary the message is built from, in place of the library's.
    void setSummaryForPreview(const store::MeetingLibrary::DeletionSummary& summary) { previewSummary_ = summary; }
    void setMeetingId(std::optional<QUuid> id);
    [[nodiscard]] std::optional<QUuid> meetingId() const { return meetingId_; }
    [[nodiscard]] QString meetingIdText() const;
    void setMeetingIdText(const QString& id);
    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] QString dialogTitle() const;
    [[nodiscard]] QString failure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }
    [[nodiscard]] bool deleting() const;

    // From the library's current state, each time the dialog is shown.
    Q_INVOKABLE QString message() const;
    // "common.delete": starts the deletion and returns at once.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissFailure();

    // The deletion itself (confirmDelete runs it unawaited).
    QCoro::Task<> deleteMeeting();

signals:
    void meetingIdChanged();
    void titleChanged();
    void failureChanged();
    void deletingChanged();
    // Once after a successful deletion.
    void deleted();

private:
    void setFailure(std::optional<QString> failure);

    QPointer<store::MeetingLibrary> library_;
    WorkspaceMeetingRemoval* workspace_ = nullptr;
    std::optional<QUuid> meetingId_;
    QString title_;
    std::optional<QString> failure_;
    std::optional<store::MeetingLibrary::DeletionSummary> previewSummary_;
};

}  // namespace velto::ui::meeting
