#pragma once
// What the reliability tests share: the application graph recording against the fake service on
// the private sound server, with the on-device recogniser and the real store in a folder of the
// test's choosing, and the sounds played into the server's sinks.
#include "accounts/AssistSettings.h"
#include "app/wiring/VeltoApp.h"
#include "recorder/MeetingRecorder.h"
#include "support/RecordingGraph.h"

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <memory>
#include <mutex>

namespace velto::reliability {

using namespace velto::test::recording;

// Signs in and switches to cloud meetings; false when either does not happen in time.
inline bool signInForCloudMeetings(app::wiring::VeltoApp& graph) {
    if (!startSignedIn(graph, 15000)) return false;
    graph.assist().setPreferredMode(accounts::MeetingMode::cloud);
    if (!runToEnd(graph.assist().refreshPolicy(), 15000)) return false;
    return graph.assist().effectiveMode() == accounts::MeetingMode::cloud;
}

// A recogniser a trial can rely on: for every second of microphone audio it is given, one final
// line, from the first second on (the system channel stays silent). It stands in for the
// built-in one, whose models take seconds to load and whose first line waits for the end of a
// sentence; the audio, the store and everything after the lines stay the application's own.
class PacedRecogniser final : public transcription::LiveTranscriber {
public:
    explicit PacedRecogniser(store::model::AudioChannel channel) : channel_(channel) {}
    store::model::AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override { co_return; }
    transcription::TranscriptUpdates updates() override { return stream_; }
    void append(const audio::PcmBuffer& buffer) override {
        if (channel_ != store::model::AudioChannel::microphone) return;
        std::lock_guard guard(lock_);
        heard_ += buffer.duration();
        while (heard_ >= double(lines_ + 1)) {
            const double end = double(++lines_);
            stream_->yield(transcription::TranscriptUpdate(channel_, QStringLiteral("we are %1 seconds into the meeting").arg(lines_),
                                            end - 1.0, end, true, QStringLiteral("en")));
        }
    }
    QCoro::Task<void> finish() override {
        stream_->finish();
        co_return;
    }
    void forceLanguage(std::optional<QString>) override {}

private:
    store::model::AudioChannel channel_;
    transcription::TranscriptUpdates stream_ = transcription::TranscriptUpdateStream::make();
    std::mutex lock_;
    double heard_ = 0;
    int lines_ = 0;
};

// The graph's engines with the paced recogniser in place of the built-in one.
class PacedEngines final : public recorder::TranscriptionEngines {
public:
    explicit PacedEngines(recorder::TranscriptionEngines& engines) : engines_(engines) {}
    transcription::TranscriptionModel selectedModel() override { return engines_.selectedModel(); }
    transcription::MeetingLanguage language() override { return engines_.language(); }
    bool prefersCloud() override { return engines_.prefersCloud(); }
    bool isModelReady(transcription::TranscriptionModel model) override { return engines_.isModelReady(model); }
    QCoro::Task<std::shared_ptr<transcription::ondevice::WhisperEngine>> loadWhisper() override { return engines_.loadWhisper(); }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeBuiltIn(store::model::AudioChannel channel, transcription::MeetingLanguage) override {
        co_return std::make_shared<PacedRecogniser>(channel);
    }
    QCoro::Task<std::shared_ptr<recorder::CloudSessions>> createCloudSessions() override {
        return engines_.createCloudSessions();
    }
    std::shared_ptr<recorder::CloudChannel> makeCloudChannel(store::model::AudioChannel channel,
                                                             std::shared_ptr<recorder::CloudSessions> sessions,
                                                             recorder::CloudChannelSetup setup) override {
        return engines_.makeCloudChannel(channel, std::move(sessions), std::move(setup));
    }
    QStringList glossaryTerms() override { return engines_.glossaryTerms(); }
    void refreshGlossary() override { engines_.refreshGlossary(); }

private:
    recorder::TranscriptionEngines& engines_;
};

// The graph's options with the paced recogniser in place of the built-in one.
inline app::wiring::VeltoApp::Options pacedGraphOptions(const GraphPlace& place, core::Preferences& preferences) {
    auto options = graphOptions(place, preferences);
    options.engines = [](recorder::TranscriptionEngines& device) { return std::make_shared<PacedEngines>(device); };
    return options;
}

inline bool soundToolsPresent() {
    for (const char* tool : {"espeak-ng", "paplay", "sox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// Speech into the virtual microphone and a tone into the speaker, each on a loop, until destroyed.
class Sounds {
public:
    explicit Sounds(const QString& folder) {
        speech_ = folder + "/speech.wav";
        tone_ = folder + "/tone.wav";
        QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "140", "-w", speech_,
                                        "the meeting starts now. we talk about the budget and the plan."});
        QProcess::execute("sox", {"-R", "-n", "-r", "48000", "-c", "2", tone_, "synth", "3", "sine", "440", "vol", "0.3"});
    }
    ~Sounds() { stop(); }
    void start() {
        startLoop(micLoop_, QStringLiteral("while :; do paplay --device=micfeed '%1'; sleep 0.5; done").arg(speech_));
        startLoop(speakerLoop_, QStringLiteral("while :; do paplay --device=speaker '%1'; sleep 1; done").arg(tone_));
    }
    void stop() {
        for (QProcess* p : {&micLoop_, &speakerLoop_}) {
            if (p->state() == QProcess::NotRunning) continue;
            // The shell's players are its children: end the whole process group.
            ::kill(-pid_t(p->processId()), SIGKILL);
            p->waitForFinished(2000);
        }
    }

private:
    static void startLoop(QProcess& process, const QString& script) {
        process.setProgram("setsid");
        process.setArguments({"sh", "-c", script});
        process.start();
        process.waitForStarted(2000);
    }
    QString speech_, tone_;
    QProcess micLoop_, speakerLoop_;
};

}  // namespace velto::reliability
