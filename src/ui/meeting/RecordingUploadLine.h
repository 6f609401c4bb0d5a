#pragma once
// The line under the recording that tells whether the meeting's recording still has to reach the
// service: uploading, waiting for the connection, waiting for the next attempt, or stopped with a
// reason, with a retry. The pending state is read from the stored takes whenever the meeting's
// recording upload revision changes; the status follows sync, the upload in flight, the retry
// and the network.

#include "core/Clock.h"
#include "platform/network/Connectivity.h"
#include "store/MeetingLibrary.h"
#include "uploads/RecordingLibrary.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>
#include <optional>

namespace velto::ui::meeting {

// The reason an upload stopped for good, as the takes store it.
enum class AnnotationUploadError { fileMissing, meetingDeleted, refused };
std::optional<AnnotationUploadError> annotationUploadError(const QString& raw);
QString rawValue(AnnotationUploadError error);

struct RecordingUploadPending {
    std::optional<AnnotationUploadError> stopReason;
    std::optional<QDateTime> nextAttempt;
    friend bool operator==(const RecordingUploadPending&, const RecordingUploadPending&) = default;
};

// The pending state of a cloud meeting's takes (none when nothing is left to upload).
std::optional<RecordingUploadPending> recordingUploadPending(const std::vector<uploads::MeetingRecordingTake>& takes);
// The text of a stop reason.
QString recordingUploadFailureText(const QString& reason);

class RecordingUploadLine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY statusChanged)
    // "uploading", "waitingForConnection", "waitingToRetry", "failed" or "" without a status.
    Q_PROPERTY(QString kind READ kind NOTIFY statusChanged)
    Q_PROPERTY(QString text READ text NOTIFY statusChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY statusChanged)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY statusChanged)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY statusChanged)
    Q_PROPERTY(bool warning READ warning NOTIFY statusChanged)
    Q_PROPERTY(bool retrying READ retrying NOTIFY statusChanged)

public:
    explicit RecordingUploadLine(QObject* parent = nullptr);

    // Wires the line; reads the pending state at once.
    void attach(store::MeetingLibrary* library, uploads::RecordingLibrary* recordings, QUuid meetingId);
    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }
    // The network state the line follows; without one, the library's.
    void setConnectivity(platform::network::Connectivity* connectivity);
    // A fixed status in place of the libraries' (previews and view tests).
    void showStatus(std::optional<uploads::RecordingUploadStatus> status);

    [[nodiscard]] std::optional<uploads::RecordingUploadStatus> status() const;
    [[nodiscard]] const std::optional<RecordingUploadPending>& pending() const { return pending_; }
    [[nodiscard]] bool shown() const { return status().has_value(); }
    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString icon() const;
    [[nodiscard]] bool showsProgress() const { return kind() == QLatin1String("uploading"); }
    [[nodiscard]] bool showsRetry() const;
    [[nodiscard]] bool warning() const { return kind() == QLatin1String("failed"); }
    [[nodiscard]] bool retrying() const { return retrying_; }

    // Reads the pending state from the stored takes.
    Q_INVOKABLE void refreshPending();
    // The retry button: runs the meeting's uploads again (returns at once).
    Q_INVOKABLE void retry();
    QCoro::Task<> retryUpload();

signals:
    void statusChanged();

private:
    void setPending(std::optional<RecordingUploadPending> pending);

    QPointer<store::MeetingLibrary> library_;
    QPointer<uploads::RecordingLibrary> recordings_;
    QUuid meetingId_;
    QPointer<platform::network::Connectivity> connectivity_;
    const core::Clock* clock_ = &core::Clock::system();
    std::optional<RecordingUploadPending> pending_;
    bool retrying_ = false;
    std::optional<std::optional<uploads::RecordingUploadStatus>> shownStatus_;
};

}  // namespace velto::ui::meeting
