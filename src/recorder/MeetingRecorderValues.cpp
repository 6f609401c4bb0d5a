// Values the views and the rest of the application read off the recorder, computed on every
// read, and the small operations on the meeting in progress: the notebook draft's autosave, the
// rename, the flush of the live transcript before a question about the running meeting.
#include "recorder/MeetingRecorder.h"

#include "transcription/LanguageNames.h"

#include <QStringList>

namespace velto::recorder {

using store::model::AudioChannel;

using K = RecorderState::Kind;

DictationMicrophone MeetingRecorder::dictationMicrophone() const {
    DictationMicrophone::Conditions c;
    c.capturing = state_.kind == K::recording || state_.kind == K::preparing ||
                  (state_.kind == K::finishing && microphone_ != nullptr);
    c.running = state_.kind == K::recording;
    c.isVoiceNote = modes_.kind == RecordingKind::voiceNote;
    c.isInPerson = modes_.inPerson || modes_.switchingInPerson;
    c.isOnlineCall = isOnlineCall_;
    c.hearsCall = systemAudio_ != nullptr && echoCanceller_ != nullptr;
    c.isPaused = modes_.paused;
    c.isMuted = microphoneMute_->isMuted();
    return DictationMicrophone::from(c);
}

std::optional<QString> MeetingRecorder::liveCloudMeetingId() const {
    if (state_.kind != K::recording || modes_.kind != RecordingKind::meeting || modes_.policy != Mode::cloud) return std::nullopt;
    return remoteId_;
}

MeetingRecorder::InPersonAvailability MeetingRecorder::inPersonAvailability() const {
    using A = InPersonAvailability::Kind;
    if (state_.kind == K::idle || state_.kind == K::failed) return {A::hidden, {}};
    if (modes_.kind == RecordingKind::voiceNote) return {A::hidden, {}};
    if (modes_.inPerson) return {A::available, {}};
    if (auto blocked = services_.policy->blockedMessage(PolicyFeatureKind::inPersonMeetings)) return {A::blocked, *blocked};
    if (state_.kind == K::recording && modes_.policy == Mode::cloud && modes_.transcribesInCloud && microphoneCloud() && cloudSessions_)
        return {A::available, {}};
    return {A::unavailable, {}};
}

bool MeetingRecorder::canForceLanguage() const {
    const bool running = state_.kind == K::recording || state_.kind == K::preparing || state_.kind == K::finishing;
    return running && model_ == transcription::TranscriptionModel::whisperLargeTurbo && !modes_.transcribesInCloud;
}

std::optional<QString> MeetingRecorder::detectedLanguages() const {
    QStringList codes;
    for (auto channel : {AudioChannel::microphone, AudioChannel::room, AudioChannel::system}) {
        auto it = channelLanguages_.find(channel);
        if (it != channelLanguages_.end() && !codes.contains(it->second)) codes.push_back(it->second);
    }
    if (codes.isEmpty()) return std::nullopt;
    QStringList names;
    for (const QString& code : codes) names.push_back(transcription::englishLanguageName(code));
    return names.join(QStringLiteral(" / "));
}

void MeetingRecorder::setForcedLanguage(std::optional<QString> code) {
    if (code && code->isEmpty()) code.reset();
    if (code == forcedLanguage_) return;
    forcedLanguage_ = std::move(code);
    emit forcedLanguageChanged();
}

void MeetingRecorder::setNoteDraft(QString text) {
    if (text == noteDraft_) return;
    noteDraft_ = std::move(text);
    emit noteDraftChanged();
    if (!meetingId_ || !services_.extras) return;
    if (state_.kind != K::preparing && state_.kind != K::recording) return;
    const QUuid meetingId = *meetingId_;
    const QString saved = noteDraft_;
    services_.extras->saveNotebook(saved, meetingId, [self = QPointer<MeetingRecorder>(this), meetingId, saved](std::optional<QString> problem) {
        if (!self || self->meetingId_ != meetingId || self->noteDraft_ != saved) return;
        self->setNoteSaveProblem(std::move(problem));
    });
}

QCoro::Task<void> MeetingRecorder::rename(QString title) {
    if (state_.kind != K::recording || !meetingId_ || !services_.extras) co_return;
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<MeetingRecorder> self(this);
    const QUuid meetingId = *meetingId_;
    const auto previous = title_;
    setTitle(trimmed);
    auto extras = services_.extras;
    std::exception_ptr failure;
    try {
        auto renaming = extras->rename(meetingId, trimmed);
        co_await renaming;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        auto pushing = extras->pushPendingTitles();
        co_await pushing;
        co_return;
    }
    // Only while the same meeting records and nobody has typed another title since.
    if (self && self->meetingId_ == meetingId && self->title_ == trimmed) self->setTitle(previous);
    std::rethrow_exception(failure);
}

QCoro::Task<void> MeetingRecorder::flushLiveTranscript(QString remoteMeetingId) {
    if (liveCloudMeetingId() != remoteMeetingId || !uploader_) co_return;
    auto flushing = uploader_->flush();
    auto waited = waitAtMost(1, std::move(flushing), clock_);
    co_await waited;
}

}  // namespace velto::recorder
