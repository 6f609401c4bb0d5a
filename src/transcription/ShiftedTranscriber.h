#pragma once
// Wraps an engine and moves the times of all its updates by a fixed offset, so that an engine
// started in the middle of a meeting puts its lines on the meeting's timeline.

#include "transcription/LiveTranscriber.h"

#include <memory>

namespace velto::transcription {

class ShiftedTranscriber final : public LiveTranscriber {
public:
    // `offset` seconds are added to the start and end of every update; positive moves lines later.
    ShiftedTranscriber(std::shared_ptr<LiveTranscriber> inner, double offset);

    [[nodiscard]] store::model::AudioChannel channel() const override { return inner_->channel(); }
    QCoro::Task<void> prepare() override;
    // A new stream on each call, fed by a task that reads the inner stream; it ends as the inner one
    // ends (with its error, if any), and the task stops when the reader terminates it.
    TranscriptUpdates updates() override;
    void append(const audio::PcmBuffer& buffer) override { inner_->append(buffer); }
    QCoro::Task<void> finish() override;
    void forceLanguage(std::optional<QString> code) override { inner_->forceLanguage(std::move(code)); }

    [[nodiscard]] const std::shared_ptr<LiveTranscriber>& inner() const { return inner_; }
    [[nodiscard]] double offset() const { return offset_; }

private:
    std::shared_ptr<LiveTranscriber> inner_;
    double offset_;
};

}  // namespace velto::transcription
