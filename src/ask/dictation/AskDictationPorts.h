#pragma once
// The application's ports of AskDictation: the meeting recorder (its microphone choice, echo stage
// and input mute), the sound server's microphone with the device watcher, and the speech engines
// over the model library, the cloud grants and the glossary. Each holds references to long-lived
// objects of the application graph, which must outlive it. Main thread only.
#include "ask/dictation/AskDictation.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace velto {
namespace transcription {
class Glossary;
}
namespace transcription::cloud {
class TranscriptionGrants;
}
namespace platform::audio {
class SoundServer;
}
namespace platform::speech {
class SpeechRecognition;
}
namespace audio {
class SoundServerInputMute;
}
namespace transcription::ondevice {
class ModelLibrary;
}
namespace recorder {
class MeetingRecorder;
}
}  // namespace velto

namespace velto::ask::dictation {

class RecorderDictation final : public DictationRecorder {
public:
    explicit RecorderDictation(recorder::MeetingRecorder& recorder);
    ~RecorderDictation() override;
    recorder::DictationMicrophone microphone() override;
    void observe(std::function<void()> changed) override;
    bool beginEchoDictation(DictationSink sink) override;
    void endEchoDictation() override;
    bool isMuted() override;
    void setMuted(bool muted) override;
    std::uint64_t muteChanges() override { return *muteChanges_; }
    std::optional<QString> forcedLanguage() override;

private:
    QPointer<recorder::MeetingRecorder> recorder_;
    std::shared_ptr<std::uint64_t> muteChanges_ = std::make_shared<std::uint64_t>(0);
    std::vector<QMetaObject::Connection> connections_;
};

// The default input of the sound server, its stream under `mute` (the recorder's, so that the
// input mute holds for dictation too); the microphone is authorised when `authorized` says so
// (always without it).
class SoundServerDictationAudio final : public DictationAudio {
public:
    SoundServerDictationAudio(std::shared_ptr<platform::audio::SoundServer> server,
                              std::shared_ptr<audio::SoundServerInputMute> mute,
                              std::function<QCoro::Task<bool>()> authorized);
    QCoro::Task<bool> authorize() override;
    std::unique_ptr<DictationCapture> start(DictationSink buffers, std::function<void()> changed) override;

private:
    std::shared_ptr<platform::audio::SoundServer> server_;
    std::shared_ptr<audio::SoundServerInputMute> mute_;
    std::function<QCoro::Task<bool>()> authorized_;
};

class DeviceDictationEngines final : public DictationEngines {
public:
    // `grants` may be null (no cloud dictation); `glossary` may be null (no corrections).
    DeviceDictationEngines(transcription::ondevice::ModelLibrary& models, std::shared_ptr<platform::speech::SpeechRecognition> speech,
                           std::shared_ptr<transcription::cloud::TranscriptionGrants> grants, transcription::Glossary* glossary);
    bool prefersCloud() override;
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeCloud(std::optional<QString> forcedLanguage, Fallback fallback) override;
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeDevice(std::optional<QString> forcedLanguage) override;
    QString correct(const QString& text) override;

private:
    transcription::ondevice::ModelLibrary& models_;
    std::shared_ptr<platform::speech::SpeechRecognition> speech_;
    std::shared_ptr<transcription::cloud::TranscriptionGrants> grants_;
    transcription::Glossary* glossary_;
};

}  // namespace velto::ask::dictation
