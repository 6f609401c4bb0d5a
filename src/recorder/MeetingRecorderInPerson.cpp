// In-person mode: the microphone's cloud stream becomes the room's, its speakers told apart and
// numbered across streams, the other cloud channels suspended, the echo stage told the room is
// live. And the call application found while a meeting runs.
#include "recorder/RecorderFailures.h"
#include "recorder/MeetingRecorder.h"

#include "api/APIError.h"
#include "core/Logging.h"
#include "diagnostics/Analytics.h"

#include <cmath>

namespace velto::recorder {

using store::model::AudioChannel;
using store::model::CallApp;

QCoro::Task<std::shared_ptr<CloudSessions>> CloudSessions::inPersonSessions() {
    throw std::runtime_error("room sessions are not available");
    co_return std::shared_ptr<CloudSessions>{};
}

void MeetingRecorder::resetInMeetingExtras() {
    const bool inPersonWasSet = modes_.inPerson || modes_.switchingInPerson || notices_.inPersonProblem || lastInPersonChange_;
    modes_.inPerson = false;
    modes_.switchingInPerson = false;
    notices_.inPersonProblem.reset();
    lastInPersonChange_.reset();
    inPersonSince_.reset();
    setInPersonSeconds(0);
    roomSessions_.reset();
    roomNumbering_.reset();
    if (inPersonWasSet) emit inPersonChanged();
    if (!screenshots_.empty()) {
        screenshots_.clear();
        emit screenshotsChanged();
    }
    setNoteSaveProblem(std::nullopt);
}

void MeetingRecorder::setInPersonProblem(std::optional<QString> text) {
    if (notices_.inPersonProblem == text) return;
    notices_.inPersonProblem = std::move(text);
    emit inPersonChanged();
}

std::shared_ptr<CloudChannel> MeetingRecorder::microphoneCloud() const {
    for (const auto& cloud : cloudTranscribers_) {
        if (cloud->channel() == AudioChannel::microphone) return cloud;
    }
    return nullptr;
}

int MeetingRecorder::elapsedSeconds() const {
    if (state_.kind != RecorderState::Kind::recording) return 0;
    const double seconds = double(state_.startedAt.msecsTo(clock_.now())) / 1000.0;
    return seconds > 0 ? int(std::trunc(seconds)) : 0;
}

void MeetingRecorder::endInPersonSwitch(const QUuid& token) {
    if (session_ != token || !modes_.switchingInPerson) return;
    modes_.switchingInPerson = false;
    emit inPersonChanged();
}

void MeetingRecorder::recordInPersonChange(bool enabled) {
    const InPersonChange change{enabled, double(elapsedSeconds())};
    if (lastInPersonChange_ != change) {
        lastInPersonChange_ = change;
        emit inPersonChanged();
    }
    diagnostics::analytics::trackInPersonMeetingToggled(enabled, double(elapsedSeconds()));
}

QCoro::Task<void> MeetingRecorder::setInPerson(bool enabled) {
    using K = RecorderState::Kind;
    QPointer<MeetingRecorder> self(this);
    if (!enabled) {
        auto mic = microphoneCloud();
        if (state_.kind != K::recording || !modes_.inPerson || modes_.switchingInPerson || !mic || !echoCanceller_) co_return;
        std::vector<std::shared_ptr<CloudChannel>> others;
        for (const auto& cloud : cloudTranscribers_) {
            if (cloud != mic) others.push_back(cloud);
        }
        echoCanceller_->switchRoom(false, isOnlineCall_, [&] {
            mic->setInPerson(std::nullopt);
            for (const auto& other : others) other->setSuspended(false);
        });
        roomSwitch_->setIgnoresMute(false);
        modes_.inPerson = false;
        notices_.inPersonProblem.reset();
        closeInPersonSpan(clock_.now());
        emit inPersonChanged();
        recordInPersonChange(false);
        co_return;
    }

    auto mic = microphoneCloud();
    if (state_.kind != K::recording || modes_.inPerson || modes_.switchingInPerson || !mic || !echoCanceller_) co_return;
    if (inPersonAvailability().kind != InPersonAvailability::Kind::available) co_return;
    if (!cloudSessions_) co_return;
    if (auto dictation = dictation_.lock()) dictation->stop();

    const QUuid token = session_;
    setInPersonProblem(std::nullopt);
    modes_.switchingInPerson = true;
    emit inPersonChanged();

    std::shared_ptr<CloudSessions> room = roomSessions_;
    if (!room) {
        std::exception_ptr failure;
        try {
            auto asking = cloudSessions_->inPersonSessions();
            room = co_await asking;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        if (failure || !room) {
            if (session_ == token && state_.kind == K::recording)
                setInPersonProblem(failure ? describeFailure(failure) : QStringLiteral("unknown error"));
            endInPersonSwitch(token);
            co_return;
        }
    }

    // The meeting may have ended, restarted or left the cloud while the request ran.
    const bool stillSame = session_ == token && state_.kind == K::recording && microphoneCloud() == mic &&
                           modes_.transcribesInCloud;
    bool onDevice = false;
    for (const auto& cloud : cloudTranscribers_) onDevice = onDevice || cloud->movedToDevice();
    if (!stillSame || onDevice || services_.policy->blockedMessage(PolicyFeatureKind::inPersonMeetings)) {
        endInPersonSwitch(token);
        co_return;
    }

    roomSessions_ = room;
    if (!roomNumbering_) roomNumbering_ = transcription::cloud::RoomSpeakerNumbering::make();
    auto numbering = roomNumbering_;
    std::vector<std::shared_ptr<CloudChannel>> others;
    for (const auto& cloud : cloudTranscribers_) {
        if (cloud != mic) others.push_back(cloud);
    }
    echoCanceller_->switchRoom(true, isOnlineCall_, [&] {
        for (const auto& other : others) other->setSuspended(true);
        mic->setInPerson(CloudChannel::InPerson{room, numbering});
    });
    roomSwitch_->setIgnoresMute(!isOnlineCall_);
    modes_.inPerson = true;
    inPersonSince_ = clock_.now();
    emit inPersonChanged();
    recordInPersonChange(true);
    endInPersonSwitch(token);
}

void MeetingRecorder::adoptCallApp(CallApp app) {
    if (callApp_) return;
    callApp_ = app;
    emit callAppChanged();
    if (meetingId_) services_.library->setCallApp(app, *meetingId_);
}

void MeetingRecorder::noteCall(CallApp app) {
    using K = RecorderState::Kind;
    if (state_.kind != K::recording && state_.kind != K::preparing && state_.kind != K::finishing) return;
    if (modes_.kind != RecordingKind::meeting) return;
    adoptCallApp(app);
    if (isOnlineCall_) return;
    isOnlineCall_ = true;
    emit callAppChanged();
    roomSwitch_->setIgnoresMute(false);
    if (modes_.inPerson && echoCanceller_) echoCanceller_->switchRoom(true, true);
}

}  // namespace velto::recorder
