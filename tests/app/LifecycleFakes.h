#pragma once
// A recorder whose stop (and the end of a preparation) waits until the test lets it finish, and
// leaves it idle or still busy.
#include "detection/prompts/CapturePorts.h"

#include <qcoro/qcorosignal.h>

namespace velto::test {

class GatedRecorder final : public detection::prompts::RecorderPort {
    Q_OBJECT
public:
    using Kind = recorder::RecorderState::Kind;
    Kind state = Kind::idle;
    recorder::RecordingKind recordingKind = recorder::RecordingKind::meeting;
    int stops = 0, preparationsEnded = 0;
    std::vector<bool> stopOptions;
    bool finishesStop = true;  // false: the recorder stays busy after its stop

    Kind stateKind() const override { return state; }
    recorder::RecordingKind kind() const override { return recordingKind; }
    std::optional<QUuid> meetingId() const override { return std::nullopt; }
    std::optional<QUuid> lastFinished() const override { return std::nullopt; }
    void noteCallApp(store::model::CallApp) override {}
    QCoro::Task<> start(std::optional<QString>, recorder::RecordingKind kind, std::optional<QString>,
                        std::optional<QString>, std::optional<store::model::CallApp>) override {
        recordingKind = kind;
        set(Kind::recording);
        co_return;
    }
    QCoro::Task<> stop(bool userStop) override {
        ++stops;
        stopOptions.push_back(userStop);
        // As the recorder: a start still preparing, an idle or a failed recorder is left as it is.
        if (state != Kind::recording && state != Kind::finishing) co_return;
        set(Kind::finishing);
        co_await qCoro(this, &GatedRecorder::released);
        if (finishesStop) set(Kind::idle);
    }
    // Ends a preparation once the test lets it.
    QCoro::Task<> endPreparation() override {
        if (state != Kind::preparing) co_return;
        ++preparationsEnded;
        co_await qCoro(this, &GatedRecorder::released);
        set(Kind::idle);
    }
    void set(Kind kind) {
        state = kind;
        emit stateChanged();
    }
    // Lets a waiting stop finish.
    void release() { emit released(); }

signals:
    void released();
};

}  // namespace velto::test
