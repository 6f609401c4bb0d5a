#pragma once
// Sends a cloud meeting's final transcript lines to the service while the meeting records.
//
// The recorder appends every final line it shows and withdraws lines it later drops as echo; the
// uploader queues both and sends them together every 5 s, one request at a time. A failed request
// loses nothing: its lines and withdrawals go back in front of the queues for the next one.
// A request carries at most `maxLinesPerBatch` lines and `maxRemovedPerBatch` withdrawals: every
// round (a pump tick, `flush`, `finish`) sends page after page until the queues are empty or a
// page fails. An answer that can never succeed (the meeting is gone on the
// service, the body is refused or too large, access is forbidden) stops the uploader: nothing more
// is sent and `failure` keeps the reason; the meeting's own upload at its end carries the whole
// transcript anyway.
//
// Main thread only.
#include "core/Clock.h"
#include "store/model/Transcript.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::uploads {

// One line as the service receives it live. Times are milliseconds on the meeting's timeline.
struct LiveLine {
    QString clientId;  // the line's identifier as an upper-case UUID text
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    QString text;
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    std::optional<QString> language;

    // Milliseconds of a time in seconds, halves away from zero (1.0625 s → 1063 ms).
    static std::int64_t milliseconds(double seconds);
    friend bool operator==(const LiveLine&, const LiveLine&) = default;
};

// Whoever carries a batch to the service. Throws the service's error (api::APIError, …).
class LiveSegmentsSender {
public:
    virtual ~LiveSegmentsSender() = default;
    virtual QCoro::Task<void> appendLiveSegments(QString meetingId, std::vector<LiveLine> lines,
                                                 std::vector<QString> removedClientIds) = 0;
};

// POST meetings/{id}/segments/live through the service client:
// {"segments": [{"text", "channel", "language"?, "client_id", "start_ms", "end_ms"}],
//  "removed_client_ids"?: [...]}; end_ms is the larger of the two times. Both lists empty: no request.
class VeltoLiveSegments final : public LiveSegmentsSender {
public:
    explicit VeltoLiveSegments(api::VeltoClient& client) : client_(client) {}
    QCoro::Task<void> appendLiveSegments(QString meetingId, std::vector<LiveLine> lines,
                                         std::vector<QString> removedClientIds) override;

private:
    api::VeltoClient& client_;
};

// Whether a failed send can never succeed when repeated: forbidden, not found, and the refusals
// 400, 413, 415 and 422. Everything else (the network, other statuses, a sign-in) passes.
[[nodiscard]] bool isFinalLiveUploadError(std::exception_ptr error);

class LiveTranscriptUploader : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString failure READ failureText NOTIFY failureChanged)
public:
    static constexpr std::chrono::milliseconds pumpInterval{5000};
    static constexpr std::size_t maxLinesPerBatch = 500;
    static constexpr std::size_t maxRemovedPerBatch = 1000;

    // Starts the pump at once: the first request goes out about 5 s later.
    LiveTranscriptUploader(std::shared_ptr<LiveSegmentsSender> sender, QString meetingId,
                           core::Clock& clock = core::Clock::system(), QObject* parent = nullptr);
    ~LiveTranscriptUploader() override;

    void append(LiveLine line);
    // A line still queued is simply dropped; otherwise its id is queued for withdrawal.
    void remove(const QString& clientId);
    // Waits for the request in flight, then sends everything queued, page by page.
    QCoro::Task<void> flush();
    // Stops the pump, then sends what is queued (as flush).
    QCoro::Task<void> finish();
    // Stops for good: the pump ends, the request in flight is dropped, the queues empty.
    void cancel();

    [[nodiscard]] const QString& meetingId() const { return meetingId_; }
    [[nodiscard]] const std::vector<LiveLine>& pending() const { return pending_; }
    [[nodiscard]] const std::vector<QString>& removed() const { return removed_; }
    [[nodiscard]] const std::optional<QString>& failure() const { return failure_; }
    [[nodiscard]] QString failureText() const { return failure_.value_or(QString()); }
    [[nodiscard]] bool isCancelled() const { return cancelled_; }
    // Stopped by an answer that can never succeed.
    [[nodiscard]] bool hasStopped() const { return stopped_; }
    [[nodiscard]] bool isPushing() const { return push_ != nullptr; }

signals:
    void failureChanged();

private:
    class Push;
    enum class PushOutcome { sent, failed, nothing, waited };
    // Sends one page, or waits for the request in flight.
    QCoro::Task<PushOutcome> pushPending();
    QCoro::Task<void> pushAll();
    static QCoro::Task<void> pump(QPointer<LiveTranscriptUploader> self, std::shared_ptr<bool> pumpStopped, core::Clock* clock);
    void setFailure(std::optional<QString> failure);
    void stopPump();

    std::shared_ptr<LiveSegmentsSender> sender_;
    QString meetingId_;
    core::Clock& clock_;
    std::vector<LiveLine> pending_;
    std::vector<QString> removed_;
    std::shared_ptr<bool> pumpStopped_;
    std::shared_ptr<Push> push_;
    bool cancelled_ = false;
    bool stopped_ = false;
    std::optional<QString> failure_;
};

}  // namespace velto::uploads
