#include "ui/meeting/RecordingUploadLine.h"

#include "core/Strings.h"
#include "ui/kit/DateFormats.h"

#include <QLocale>

namespace velto::ui::meeting {

std::optional<AnnotationUploadError> annotationUploadError(const QString& raw) {
    if (raw == QLatin1String("file_missing")) return AnnotationUploadError::fileMissing;
    if (raw == QLatin1String("meeting_deleted")) return AnnotationUploadError::meetingDeleted;
    if (raw == QLatin1String("refused")) return AnnotationUploadError::refused;
    return std::nullopt;
}

QString rawValue(AnnotationUploadError error) {
    switch (error) {
    case AnnotationUploadError::fileMissing: return QStringLiteral("file_missing");
    case AnnotationUploadError::meetingDeleted: return QStringLiteral("meeting_deleted");
    case AnnotationUploadError::refused: break;
    }
    return QStringLiteral("refused");
}

std::optional<RecordingUploadPending> recordingUploadPending(const std::vector<uploads::MeetingRecordingTake>& takes) {
    std::vector<const uploads::MeetingRecordingTake*> open;
    for (const auto& take : takes)
        if (take.end > take.start && !take.uploadedAt) open.push_back(&take);
    if (open.empty()) return std::nullopt;
    RecordingUploadPending pending;
    for (const auto* take : open) {
        if (!take->uploadError) continue;
        if (auto reason = annotationUploadError(*take->uploadError)) {
            pending.stopReason = reason;
            break;
        }
    }
    for (const auto* take : open) {
        if (take->uploadError || !take->nextUploadAt) continue;
        if (!pending.nextAttempt || *take->nextUploadAt < *pending.nextAttempt) pending.nextAttempt = take->nextUploadAt;
    }
    return pending;
}

QString recordingUploadFailureText(const QString& reason) {
    if (reason == QLatin1String("file_missing")) return core::strings::text("mac.recording.upload.failed_file_missing");
    if (reason == QLatin1String("meeting_deleted")) return core::strings::text("mac.recording.upload.failed_meeting_deleted");
    return core::strings::text("mac.recording.upload.failed_refused");
}

RecordingUploadLine::RecordingUploadLine(QObject* parent) : QObject(parent) {}

void RecordingUploadLine::attach(store::MeetingLibrary* library, uploads::RecordingLibrary* recordings, QUuid meetingId) {
    if (library_) disconnect(library_, nullptr, this, nullptr);
    if (recordings_) disconnect(recordings_, nullptr, this, nullptr);
    library_ = library;
    recordings_ = recordings;
    meetingId_ = meetingId;
    if (library_) {
        connect(library_, &store::MeetingLibrary::syncEnabledChanged, this, &RecordingUploadLine::statusChanged);
    }
    if (recordings_) {
        connect(recordings_, &uploads::RecordingLibrary::uploadingRecordingsOfChanged, this,
                &RecordingUploadLine::statusChanged);
        connect(recordings_, &uploads::RecordingLibrary::recordingUploadRevisionChanged, this, [this](const QUuid& id) {
            if (id == meetingId_) refreshPending();
        });
    }
    refreshPending();
    emit statusChanged();
}

void RecordingUploadLine::setConnectivity(platform::network::Connectivity* connectivity) {
    if (connectivity_) disconnect(connectivity_, nullptr, this, nullptr);
    connectivity_ = connectivity;
    if (connectivity_)
        connect(connectivity_, &platform::network::Connectivity::isOnlineChanged, this, &RecordingUploadLine::statusChanged);
    emit statusChanged();
}

void RecordingUploadLine::showStatus(std::optional<uploads::RecordingUploadStatus> status) {
    shownStatus_ = std::move(status);
    emit statusChanged();
}

std::optional<uploads::RecordingUploadStatus> RecordingUploadLine::status() const {
    if (shownStatus_) return *shownStatus_;
    if (!library_ || !library_->syncEnabled()) return std::nullopt;
    const bool uploading = retrying_ || (recordings_ && recordings_->uploadingRecordingsOf() == meetingId_);
    std::optional<QString> reason;
    if (pending_ && pending_->stopReason) reason = rawValue(*pending_->stopReason);
    return uploads::RecordingUploadPlan::status(pending_.has_value(), uploading, connectivity_ ? connectivity_->isOnline() : library_->isOnline(), reason,
                                                pending_ ? pending_->nextAttempt : std::nullopt);
}

QString RecordingUploadLine::kind() const {
    const auto s = status();
    if (!s) return {};
    if (std::holds_alternative<uploads::RecordingUploadStatus::Uploading>(s->value)) return QStringLiteral("uploading");
    if (std::holds_alternative<uploads::RecordingUploadStatus::WaitingForConnection>(s->value))
        return QStringLiteral("waitingForConnection");
    if (std::holds_alternative<uploads::RecordingUploadStatus::Failed>(s->value)) return QStringLiteral("failed");
    return QStringLiteral("waitingToRetry");
}

QString RecordingUploadLine::text() const {
    const auto s = status();
    if (!s) return {};
    if (const auto* failed = std::get_if<uploads::RecordingUploadStatus::Failed>(&s->value))
        return recordingUploadFailureText(failed->reason);
    const QDateTime now = clock_->now();
    const QString key = s->textKey(now);
    if (key == QLatin1String("mac.recording.upload.waiting_retry")) {
        const auto& next = *std::get<uploads::RecordingUploadStatus::WaitingToRetry>(s->value).next;
        return core::strings::format("mac.recording.upload.waiting_retry",
                               {kit::formats::shortTime(next, QLocale(), QTimeZone::systemTimeZone())});
    }
    return core::strings::text(key.toStdString());
}

QString RecordingUploadLine::icon() const {
    const QString k = kind();
    if (k == QLatin1String("waitingForConnection")) return QStringLiteral("wifi.slash");
    if (k == QLatin1String("waitingToRetry")) return QStringLiteral("clock.arrow.circlepath");
    if (k == QLatin1String("failed")) return QStringLiteral("exclamationmark.triangle");
    return {};
}

bool RecordingUploadLine::showsRetry() const {
    const QString k = kind();
    return k == QLatin1String("waitingToRetry") || k == QLatin1String("failed");
}

void RecordingUploadLine::refreshPending() {
    if (!library_ || !recordings_ || !library_->isCloudMeeting(meetingId_)) {
        setPending(std::nullopt);
        return;
    }
    setPending(recordingUploadPending(recordings_->recordingTakes(meetingId_)));
}

void RecordingUploadLine::retry() {
    if (retrying_) return;
    retryUpload();
}

QCoro::Task<> RecordingUploadLine::retryUpload() {
    if (!recordings_) co_return;
    retrying_ = true;
    emit statusChanged();
    QPointer<RecordingUploadLine> self(this);
    QPointer<uploads::RecordingLibrary> recordings = recordings_;
    try {
        auto task = recordings->retryRecordingUpload(meetingId_);
        co_await task;
    } catch (const std::exception&) {
        // The uploads report their own failures through the takes.
    }
    if (!self) co_return;
    retrying_ = false;
    refreshPending();
    emit statusChanged();
}

void RecordingUploadLine::setPending(std::optional<RecordingUploadPending> pending) {
    if (pending_ == pending) return;
    pending_ = std::move(pending);
    emit statusChanged();
}

}  // namespace velto::ui::meeting
