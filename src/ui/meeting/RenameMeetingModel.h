#pragma once
// The rename alert of a stored meeting: its field filled with the current title each time it is
// presented, the rename through the library (which trims the title and ignores a blank one), the
// push of pending titles to the service, and the failure text of a rename that failed.

#include "store/MeetingLibrary.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::ui::meeting {

class RenameMeetingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString meetingId READ meetingIdText WRITE setMeetingIdText NOTIFY meetingIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString newTitle READ newTitle WRITE setNewTitle NOTIFY newTitleChanged)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY failureChanged)

public:
    explicit RenameMeetingModel(QObject* parent = nullptr);

    void setLibrary(store::MeetingLibrary* library) { library_ = library; }
    void setMeetingId(std::optional<QUuid> id);
    [[nodiscard]] std::optional<QUuid> meetingId() const { return meetingId_; }
    [[nodiscard]] QString meetingIdText() const;
    void setMeetingIdText(const QString& id);
    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title);
    [[nodiscard]] QString newTitle() const { return newTitle_; }
    void setNewTitle(const QString& title);
    [[nodiscard]] bool isPresented() const { return presented_; }
    // Becoming presented fills the field with the title.
    void setPresented(bool presented);
    [[nodiscard]] QString failure() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool hasFailure() const { return failure_.has_value(); }

    // "mac.meeting.rename.confirm": closes the alert and starts the rename.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void dismissFailure();

    // The rename itself, with the field's text as typed.
    QCoro::Task<> rename();

signals:
    void meetingIdChanged();
    void titleChanged();
    void newTitleChanged();
    void presentedChanged();
    void failureChanged();

private:
    void setFailure(std::optional<QString> failure);

    QPointer<store::MeetingLibrary> library_;
    std::optional<QUuid> meetingId_;
    QString title_;
    QString newTitle_;
    bool presented_ = false;
    std::optional<QString> failure_;
};

}  // namespace velto::ui::meeting
