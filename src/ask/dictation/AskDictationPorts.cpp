#include "ask/dictation/AskDictationPorts.h"

#include "audio/AudioDeviceWatcher.h"
#include "audio/Capture.h"
#include "audio/LiveEchoCanceller.h"
#include "core/Logging.h"
#include "recorder/MeetingRecorder.h"
#include "transcription/CloudStreamOptions.h"
#include "transcription/Glossary.h"
#include "transcription/GlossaryCorrection.h"
#include "transcription/cloud/CloudChannelTranscriber.h"
#include "transcription/cloud/CloudTranscriptionSessions.h"
#include "transcription/ondevice/PocketSphinxChannelTranscriber.h"
#include "transcription/ondevice/ModelLibrary.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "transcription/ondevice/WhisperPipeline.h"

VELTO_LOGGING_CATEGORY(lcDictationPorts, "velto.dictation")

namespace velto::ask::dictation {

using store::model::AudioChannel;

// ---- The recorder

RecorderDictation::RecorderDictation(recorder::MeetingRecorder& recorder) : recorder_(&recorder) {
    auto counter = muteChanges_;
    connections_.push_back(QObject::connect(&recorder.microphoneMute(), &audio::MicrophoneMute::isMutedChanged,
                                            &recorder, [counter] { ++*counter; }));
}

RecorderDictation::~RecorderDictation() {
    for (const auto& connection : connections_) QObject::disconnect(connection);
}

recorder::DictationMicrophone RecorderDictation::microphone() {
    if (!recorder_) return {};
    return recorder_->dictationMicrophone();
}

void RecorderDictation::observe(std::function<void()> changed) {
    if (!recorder_) return;
    using R = recorder::MeetingRecorder;
    auto* r = recorder_.data();
    auto call = [changed] { changed(); };
    connections_.push_back(QObject::connect(r, &R::stateChanged, r, call));
    connections_.push_back(QObject::connect(r, &R::kindChanged, r, call));
    connections_.push_back(QObject::connect(r, &R::inPersonChanged, r, call));
    connections_.push_back(QObject::connect(r, &R::callAppChanged, r, call));
    connections_.push_back(QObject::connect(r, &R::pausedChanged, r, call));
    connections_.push_back(QObject::connect(&r->microphoneMute(), &audio::MicrophoneMute::isMutedChanged, r, call));
}

bool RecorderDictation::beginEchoDictation(DictationSink sink) {
    if (!recorder_) return false;
    const auto stage = recorder_->echoCanceller();
    if (!stage) return false;
    // The sink is set before the flag, so no dictated buffer finds the stage without one.
    stage->setDictationSink(std::move(sink));  // on the stage's queue
    stage->setDictating(true);
    return true;
}

void RecorderDictation::endEchoDictation() {
    if (!recorder_) return;
    const auto stage = recorder_->echoCanceller();
    if (!stage) return;
    stage->setDictating(false);
    stage->endDictation();  // on the stage's queue: the dictated tail reaches the sink first
}

bool RecorderDictation::isMuted() { return recorder_ && recorder_->microphoneMute().isMuted(); }

void RecorderDictation::setMuted(bool muted) {
    if (recorder_) recorder_->microphoneMute().setMuted(muted);
}

std::optional<QString> RecorderDictation::forcedLanguage() {
    if (!recorder_) return std::nullopt;
    return recorder_->forcedLanguage();
}

// ---- The microphone

namespace {

// The capture and the watcher of the default input that counts as its configuration change.
class SoundServerCapture final : public DictationCapture {
public:
    SoundServerCapture(std::shared_ptr<platform::audio::SoundServer> server,
                       std::shared_ptr<audio::SoundServerInputMute> mute)
        : capture_(std::move(server), std::move(mute)) {}
    ~SoundServerCapture() override { stop(); }

    void start(const std::shared_ptr<platform::audio::SoundServer>& server, DictationSink buffers,
               std::function<void()> changed) {
        capture_.start(1024, std::nullopt, changed, std::move(buffers), changed);
        watcher_ = std::make_unique<audio::AudioDeviceWatcher>(
            server,
            [changed](const audio::DeviceChangePlan& plan) {
                if (plan.restartsMicrophone) changed();
            },
            core::Clock::system(), false);
    }
    void stop() override {
        if (watcher_) {
            watcher_->stop();
            watcher_.reset();
        }
        capture_.stop();
    }

private:
    audio::MicrophoneCapture capture_;
    std::unique_ptr<audio::AudioDeviceWatcher> watcher_;
};

}  // namespace

SoundServerDictationAudio::SoundServerDictationAudio(std::shared_ptr<platform::audio::SoundServer> server,
                                                     std::shared_ptr<audio::SoundServerInputMute> mute,
                                                     std::function<QCoro::Task<bool>()> authorized)
    : server_(std::move(server)), mute_(std::move(mute)), authorized_(std::move(authorized)) {}

QCoro::Task<bool> SoundServerDictationAudio::authorize() {
    if (!authorized_) co_return true;
    auto asking = authorized_();
    const bool granted = co_await asking;
    co_return granted;
}

std::unique_ptr<DictationCapture> SoundServerDictationAudio::start(DictationSink buffers, std::function<void()> changed) {
    auto capture = std::make_unique<SoundServerCapture>(server_, mute_);
    capture->start(server_, std::move(buffers), std::move(changed));
    return capture;
}

// ---- The engines

DeviceDictationEngines::DeviceDictationEngines(transcription::ondevice::ModelLibrary& models,
                                               std::shared_ptr<platform::speech::SpeechRecognition> speech,
                                               std::shared_ptr<transcription::cloud::TranscriptionGrants> grants, transcription::Glossary* glossary)
    : models_(models), speech_(std::move(speech)), grants_(std::move(grants)), glossary_(glossary) {}

bool DeviceDictationEngines::prefersCloud() { return grants_ && models_.prefersCloud(); }

QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> DeviceDictationEngines::makeCloud(std::optional<QString> forcedLanguage,
                                                                                Fallback fallback) {
    std::shared_ptr<transcription::cloud::CloudTranscriptionSessions> sessions;
    try {
        auto creating = transcription::cloud::CloudTranscriptionSessions::create(grants_, std::nullopt, transcription::cloud::TranscriptionPurpose::dictation);
        sessions = co_await creating;
    } catch (const std::exception& error) {
        // Dictation goes on with the device's engine, without a word to the user.
        qCInfo(lcDictationPorts, "No cloud session for dictation (%s); using the device", error.what());
        co_return std::shared_ptr<transcription::LiveTranscriber>();
    }
    const QStringList terms = glossary_ ? glossary_->termTexts() : QStringList();
    auto options = transcription::CloudStreamOptions::forMeeting(forcedLanguage, models_.language(), terms,
                                                  transcription::CloudStreamOptions::systemPreferredLanguages());
    auto engine = transcription::cloud::CloudChannelTranscriber::make(
        AudioChannel::microphone, std::move(sessions), std::move(options), [] { return QStringList(); },
        [fallback = std::move(fallback)](AudioChannel, double) { return fallback(); }, 15, [](AudioChannel) {});
    auto preparing = engine->prepare();
    co_await preparing;
    std::shared_ptr<transcription::LiveTranscriber> made = engine;
    co_return made;
}

QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> DeviceDictationEngines::makeDevice(std::optional<QString> forcedLanguage) {
    std::shared_ptr<transcription::LiveTranscriber> made;
    if (models_.selected() == transcription::TranscriptionModel::whisperLargeTurbo) {
        auto loading = models_.loadWhisper();
        auto whisper = co_await loading;
        // A pipeline of its own: dictation's work never waits behind a meeting's.
        made = transcription::ondevice::WhisperChannelTranscriber::create(AudioChannel::microphone, std::move(whisper),
                                                           std::make_shared<transcription::ondevice::WhisperPipeline>(),
                                                           forcedLanguage, models_.language());
    } else {
        auto creating = transcription::ondevice::PocketSphinxChannelTranscriber::create(AudioChannel::microphone,
                                                                         models_.language().localeIdentifier(), false, speech_);
        made = co_await creating;
    }
    auto preparing = made->prepare();
    co_await preparing;
    co_return made;
}

QString DeviceDictationEngines::correct(const QString& text) {
    if (!glossary_ || text.isEmpty()) return text;
    return transcription::GlossaryCorrection::correct(text, glossary_->terms());
}

}  // namespace velto::ask::dictation
