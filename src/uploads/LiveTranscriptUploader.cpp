#include "uploads/LiveTranscriptUploader.h"

#include "api/APIError.h"
#include "api/ServiceConnection.h"
#include "core/Logging.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

VELTO_LOGGING_CATEGORY(lcLiveUpload, "velto.live-upload")

namespace velto::uploads {

std::int64_t LiveLine::milliseconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::int64_t(std::llround(seconds * 1000.0));
}

QCoro::Task<void> VeltoLiveSegments::appendLiveSegments(QString meetingId, std::vector<LiveLine> lines,
                                                        std::vector<QString> removedClientIds) {
    if (lines.empty() && removedClientIds.empty()) co_return;
    nlohmann::ordered_json segments = nlohmann::ordered_json::array();
    for (const auto& line : lines) {
        nlohmann::ordered_json segment;
        segment["text"] = line.text.toStdString();
        segment["channel"] = rawText(line.channel).toStdString();
        if (line.language) segment["language"] = line.language->toStdString();
        segment["client_id"] = line.clientId.toStdString();
        segment["start_ms"] = line.startMs;
        segment["end_ms"] = std::max(line.startMs, line.endMs);
        segments.push_back(std::move(segment));
    }
    nlohmann::ordered_json body;
    body["segments"] = std::move(segments);
    if (!removedClientIds.empty()) {
        auto removed = nlohmann::ordered_json::array();
        for (const auto& id : removedClientIds) removed.push_back(id.toStdString());
        body["removed_client_ids"] = std::move(removed);
    }
    api::SendRequest request;
    request.path = QStringLiteral("meetings/") + api::ServiceConnection::pathSegment(meetingId) +
                   QStringLiteral("/segments/live");
    request.method = "POST";
    request.body = std::move(body);
    auto send = api::areaOf<api::ServiceConnection>(&client_)->send(std::move(request));
    co_await send;
}

bool isFinalLiveUploadError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& failure) {
        switch (failure.kind()) {
        case api::APIError::Kind::forbidden:
        case api::APIError::Kind::notFound:
            return true;
        case api::APIError::Kind::server: {
            const int status = failure.status();
            return status == 400 || status == 413 || status == 415 || status == 422;
        }
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

namespace {

QString describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const api::APIError& failure) {
        return failure.localizedDescription();
    } catch (const api::SingleSignOnRequired& failure) {
        return failure.localizedDescription();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

template <class T>
void putBack(std::vector<T>& queue, std::vector<T> batch) {
    batch.insert(batch.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue = std::move(batch);
}

template <class T>
std::vector<T> takeFront(std::vector<T>& queue, std::size_t limit) {
    const auto count = std::min(limit, queue.size());
    std::vector<T> batch(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.begin() + long(count)));
    queue.erase(queue.begin(), queue.begin() + long(count));
    return batch;
}

}  // namespace

// The request in flight; later pushes wait for its `done`.
class LiveTranscriptUploader::Push : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

LiveTranscriptUploader::LiveTranscriptUploader(std::shared_ptr<LiveSegmentsSender> sender, QString meetingId,
                                               core::Clock& clock, QObject* parent)
    : QObject(parent), sender_(std::move(sender)), meetingId_(std::move(meetingId)), clock_(clock),
      pumpStopped_(std::make_shared<bool>(false)) {
    pump(QPointer<LiveTranscriptUploader>(this), pumpStopped_, &clock_);
}

LiveTranscriptUploader::~LiveTranscriptUploader() { *pumpStopped_ = true; }

void LiveTranscriptUploader::append(LiveLine line) { pending_.push_back(std::move(line)); }

void LiveTranscriptUploader::remove(const QString& clientId) {
    auto queued = std::find_if(pending_.begin(), pending_.end(),
                               [&](const LiveLine& line) { return line.clientId == clientId; });
    if (queued != pending_.end()) {
        pending_.erase(queued);
        return;
    }
    removed_.push_back(clientId);
}

QCoro::Task<void> LiveTranscriptUploader::flush() {
    QPointer<LiveTranscriptUploader> self(this);
    if (auto flight = push_) {
        if (!flight->finished) {
            auto done = qCoro(flight.get(), &Push::done);
            co_await done;
        }
    }
    if (!self) co_return;
    auto pushing = pushAll();
    co_await pushing;
}

QCoro::Task<void> LiveTranscriptUploader::pushAll() {
    QPointer<LiveTranscriptUploader> self(this);
    // One page after another, one request at a time, until the queues are empty; a page that
    // fails ends the round (its lines wait in front for the next one).
    while (true) {
        auto push = pushPending();
        const PushOutcome outcome = co_await push;
        if (!self || outcome == PushOutcome::failed || outcome == PushOutcome::nothing) co_return;
    }
}

QCoro::Task<void> LiveTranscriptUploader::finish() {
    stopPump();
    auto flushing = flush();
    co_await flushing;
}

void LiveTranscriptUploader::cancel() {
    stopPump();
    cancelled_ = true;
    pending_.clear();
    removed_.clear();
}

void LiveTranscriptUploader::stopPump() { *pumpStopped_ = true; }

QCoro::Task<void> LiveTranscriptUploader::pump(QPointer<LiveTranscriptUploader> self, std::shared_ptr<bool> pumpStopped,
                                               core::Clock* clock) {
    while (!*pumpStopped) {
        auto sleep = clock->sleep(pumpInterval);
        co_await sleep;
        if (*pumpStopped || !self) co_return;
        auto push = self->pushAll();
        co_await push;
    }
}

QCoro::Task<LiveTranscriptUploader::PushOutcome> LiveTranscriptUploader::pushPending() {
    if (auto flight = push_) {
        if (!flight->finished) {
            auto done = qCoro(flight.get(), &Push::done);
            co_await done;
        }
        co_return PushOutcome::waited;
    }
    if (cancelled_ || stopped_ || (pending_.empty() && removed_.empty())) co_return PushOutcome::nothing;

    auto lines = takeFront(pending_, maxLinesPerBatch);
    auto removedIds = takeFront(removed_, maxRemovedPerBatch);
    auto flight = std::make_shared<Push>();
    push_ = flight;
    QPointer<LiveTranscriptUploader> self(this);
    auto sender = sender_;

    std::exception_ptr error;
    try {
        auto request = sender->appendLiveSegments(meetingId_, lines, removedIds);
        co_await request;
    } catch (...) {
        error = std::current_exception();
    }

    flight->finished = true;
    if (self) {
        if (push_ == flight) push_.reset();
        if (!error) {
            setFailure(std::nullopt);
        } else if (!cancelled_) {
            setFailure(describe(error));
            if (isFinalLiveUploadError(error)) {
                qCWarning(lcLiveUpload, "Live transcript upload stopped for good: %s", qUtf8Printable(*failure_));
                stopped_ = true;
                stopPump();
            }
            putBack(pending_, std::move(lines));
            putBack(removed_, std::move(removedIds));
        }
    }
    emit flight->done();
    co_return error ? PushOutcome::failed : PushOutcome::sent;
}

void LiveTranscriptUploader::setFailure(std::optional<QString> failure) {
    if (failure == failure_) return;
    failure_ = std::move(failure);
    emit failureChanged();
}

}  // namespace velto::uploads

#include "LiveTranscriptUploader.moc"
