#include "ask/views/AskLiveMeetingSample.h"

namespace velto::ask::views {

QCoro::Task<void> AskLiveMeetingSample::flushLiveTranscript(QString remoteMeetingId) {
    flushes.append(remoteMeetingId);
    if (duringFlush) duringFlush(remoteMeetingId);
    co_return;
}

void AskLiveMeetingSample::setMeetingId(std::optional<QUuid> id) {
    if (meetingId_ == id) return;
    meetingId_ = id;
    emit changed();
}

void AskLiveMeetingSample::setLiveCloudMeetingId(std::optional<QString> id) {
    if (liveId_ == id) return;
    liveId_ = std::move(id);
    emit changed();
}

QString AskLiveMeetingSample::meetingIdText() const {
    return meetingId_ ? meetingId_->toString(QUuid::WithoutBraces) : QString();
}

void AskLiveMeetingSample::setMeetingIdText(const QString& id) {
    const QUuid parsed(id);
    setMeetingId(parsed.isNull() ? std::nullopt : std::optional<QUuid>(parsed));
}

void AskLiveMeetingSample::setLiveIdText(const QString& id) {
    setLiveCloudMeetingId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

}  // namespace velto::ask::views
