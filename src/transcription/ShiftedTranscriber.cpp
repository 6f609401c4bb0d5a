#include "transcription/ShiftedTranscriber.h"

namespace velto::transcription {
namespace {

QCoro::Task<void> relayShifted(TranscriptUpdates source, TranscriptUpdates derived, double offset) {
    try {
        while (!derived->isTerminated()) {
            auto next = source->next();
            std::optional<TranscriptUpdate> update = co_await next;
            if (!update) {
                derived->finish();
                co_return;
            }
            derived->yield(update->shifted(offset));
        }
    } catch (...) {
        derived->fail(std::current_exception());
    }
}

}  // namespace

ShiftedTranscriber::ShiftedTranscriber(std::shared_ptr<LiveTranscriber> inner, double offset)
    : inner_(std::move(inner)), offset_(offset) {}

QCoro::Task<void> ShiftedTranscriber::prepare() {
    auto task = inner_->prepare();
    co_await task;
}

TranscriptUpdates ShiftedTranscriber::updates() {
    TranscriptUpdates derived = TranscriptUpdateStream::make();
    // The relay runs on by itself; dropping its handle does not stop it.
    auto relay = relayShifted(inner_->updates(), derived, offset_);
    return derived;
}

QCoro::Task<void> ShiftedTranscriber::finish() {
    auto task = inner_->finish();
    co_await task;
}

}  // namespace velto::transcription
