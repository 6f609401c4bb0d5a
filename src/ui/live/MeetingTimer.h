#pragma once
// MeetingTimer: the elapsed time of a capture as text (m:ss), from `startedAt` to now, never
// below zero, redrawn at each tick of the shared one-second ticker while the timer is shown
// (`running`).

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>

namespace velto::ui::live {

class MeetingTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime startedAt READ startedAt WRITE setStartedAt NOTIFY startedAtChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(qint64 seconds READ seconds NOTIFY textChanged)

public:
    explicit MeetingTimer(QObject* parent = nullptr);
    ~MeetingTimer() override;

    [[nodiscard]] QDateTime startedAt() const { return startedAt_; }
    void setStartedAt(const QDateTime& value);
    [[nodiscard]] bool running() const { return running_; }
    void setRunning(bool value);
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] qint64 seconds() const { return seconds_; }

signals:
    void startedAtChanged();
    void runningChanged();
    void textChanged();

private:
    void refresh();
    QDateTime startedAt_;
    bool running_ = true;
    bool holding_ = false;
    qint64 seconds_ = 0;
    QString text_;
};

}  // namespace velto::ui::live
