#pragma once
#include "ask/views/AskLiveSectionModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace velto::ask::views {

// A meeting the previews and view tests set by hand; its flush returns at once.
class AskLiveMeetingSample : public LiveMeetingSource {
    Q_OBJECT
    QML_ELEMENT
    // A UUID without braces; empty for no meeting.
    Q_PROPERTY(QString meetingId READ meetingIdText WRITE setMeetingIdText NOTIFY changed)
    Q_PROPERTY(QString liveCloudMeetingId READ liveIdText WRITE setLiveIdText NOTIFY changed)
public:
    explicit AskLiveMeetingSample(QObject* parent = nullptr) : LiveMeetingSource(parent) {}
    [[nodiscard]] std::optional<QUuid> meetingId() const override { return meetingId_; }
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const override { return liveId_; }
    QCoro::Task<void> flushLiveTranscript(QString remoteMeetingId) override;
    void setMeetingId(std::optional<QUuid> id);
    void setLiveCloudMeetingId(std::optional<QString> id);
    [[nodiscard]] QString meetingIdText() const;
    void setMeetingIdText(const QString& id);
    [[nodiscard]] QString liveIdText() const { return liveId_.value_or(QString()); }
    void setLiveIdText(const QString& id);
    // What each flush was given, in order.
    QStringList flushes;
    // Runs inside every flush (a test ends the meeting there, for instance).
    std::function<void(const QString&)> duringFlush;

private:
    std::optional<QUuid> meetingId_;
    std::optional<QString> liveId_;
};

}  // namespace velto::ui::ask
