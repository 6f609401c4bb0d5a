#pragma once
// MeetingNotebookSyncStatus: whether a meeting's notebook has reached the service. One read of
// the notebook's sync state per key (the meeting and its push counter), started when shown and
// again when the key changes; a read that lands after the key moved on changes nothing. A
// recorded error wins over pending; a failed read sets the problem and keeps pending as it was.
#include "core/Generation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace velto::store::notebook {
class MeetingNotebooks;
}

namespace velto::notes::views {

class MeetingNotebookSyncStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The library's notebooks (a store::notebook::MeetingNotebooks); none shows nothing.
    Q_PROPERTY(QObject* notebooks READ notebooksObject WRITE setNotebooksObject NOTIFY inputsChanged)
    // The meeting's id as text; empty shows nothing.
    Q_PROPERTY(QString meetingId READ meetingId WRITE setMeetingId NOTIFY inputsChanged)
    // Reads start only while shown.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY inputsChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The failed line when there is a problem, else the pending line while pending, else empty.
    Q_PROPERTY(QString line READ line NOTIFY changed)

public:
    explicit MeetingNotebookSyncStatus(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QObject* notebooksObject() const;
    void setNotebooksObject(QObject* notebooks);
    void setNotebooks(store::notebook::MeetingNotebooks* notebooks);
    [[nodiscard]] QString meetingId() const { return meetingId_; }
    void setMeetingId(const QString& id);
    [[nodiscard]] bool shown() const { return shown_; }
    void setShown(bool shown);

    [[nodiscard]] bool pending() const { return pending_; }
    [[nodiscard]] QString problem() const { return problem_; }
    [[nodiscard]] QString line() const;
    // The reads started so far, and whether the current one is still running.
    [[nodiscard]] int reads() const { return reads_; }
    [[nodiscard]] bool reading() const { return reading_; }

signals:
    void inputsChanged();
    void changed();

private:
    // The meeting and its push counter; empty while nothing is to be read.
    [[nodiscard]] QString currentKey() const;
    void refresh();
    static QCoro::Task<> read(QPointer<MeetingNotebookSyncStatus> self, QPointer<store::notebook::MeetingNotebooks> notebooks,
                              QUuid meetingId, core::Generation::Token token);
    void set(bool pending, const QString& problem);

    QPointer<store::notebook::MeetingNotebooks> notebooks_;
    QMetaObject::Connection revisionConnection_;
    QString meetingId_;
    bool shown_ = false;
    QString readKey_;
    core::Generation generation_;
    bool pending_ = false;
    QString problem_;
    int reads_ = 0;
    bool reading_ = false;
};

}  // namespace velto::notes::views
