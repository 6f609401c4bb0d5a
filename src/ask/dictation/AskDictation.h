#pragma once
// AskDictation: the application's one dictation into Ask composers. At most one run listens at a
// time, for one session, started and stopped by that composer's microphone button (each button
// names itself with its own owner id). A run's audio comes from a microphone capture of its own
// when nothing records, or from the recording's microphone after echo removal during a recorded
// online call; it goes into a transcriber slot that holds it until the engine (cloud first when
// preferred, else on the device) is ready, and every update is merged into the session's draft
// through a DictationDraft. A stopped run drains: its engine's last words still reach the draft
// for at most 12 s. The recorder holds this object weakly and stops it when its capture changes.
//
// Main thread only. Audio threads only append to a run's slot.
#include "ask/AskSession.h"
#include "ask/dictation/DictationDraft.h"
#include "audio/PcmBuffer.h"
#include "core/Clock.h"
#include "recorder/DictationMicrophone.h"
#include "recorder/RecorderServices.h"
#include "transcription/LiveTranscriber.h"
#include "transcription/TranscriberSlot.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ask::dictation {

using DictationSink = std::function<void(const audio::PcmBuffer&)>;

// The recorder's side: the microphone choice, the echo stage's dictated output, the input mute.
class DictationRecorder {
public:
    virtual ~DictationRecorder() = default;
    [[nodiscard]] virtual recorder::DictationMicrophone microphone() = 0;
    // Called on the main thread whenever the choice may have changed.
    virtual void observe(std::function<void()> changed) = 0;
    // Installs `sink` on the recording's echo stage (on its queue), then sets its dictating flag;
    // false, with nothing changed, when the recording has no echo stage.
    virtual bool beginEchoDictation(DictationSink sink) = 0;
    // Clears the flag, then flushes the stage's dictated output to the sink and removes it.
    virtual void endEchoDictation() = 0;
    [[nodiscard]] virtual bool isMuted() = 0;
    // Throws the sound server's refusal.
    virtual void setMuted(bool muted) = 0;
    // Counts every change of the mute, whoever made it.
    [[nodiscard]] virtual std::uint64_t muteChanges() = 0;
    // The language the running capture is forced to, if any.
    [[nodiscard]] virtual std::optional<QString> forcedLanguage() = 0;
};

// A run's own microphone capture, started.
class DictationCapture {
public:
    virtual ~DictationCapture() = default;
    virtual void stop() = 0;
};

// The microphone's authorisation and the run's own capture.
class DictationAudio {
public:
    virtual ~DictationAudio() = default;
    // Whether the microphone may be used, asking first when nobody has been asked.
    virtual QCoro::Task<bool> authorize() = 0;
    // Starts a capture of 1024-frame buffers in the input's own format, each handed to `buffers`
    // on the capture's thread; `changed` is called (any thread) when the input's configuration or
    // the input device changes. Throws audio::MicrophoneCaptureError, or the server's error.
    virtual std::unique_ptr<DictationCapture> start(DictationSink buffers, std::function<void()> changed) = 0;
};

// The engines a run transcribes with.
class DictationEngines {
public:
    using Fallback = std::function<QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>>()>;
    virtual ~DictationEngines() = default;
    [[nodiscard]] virtual bool prefersCloud() = 0;
    // A prepared cloud engine for the microphone, `fallback` making its on-device stand-in; none
    // when no cloud session could be had. Throws the engine's preparation failure.
    virtual QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeCloud(std::optional<QString> forcedLanguage,
                                                                    Fallback fallback) = 0;
    // A prepared on-device engine: Whisper on a pipeline of its own when chosen, else the
    // built-in recogniser. Throws ModelLibrary::ModelError or the recogniser's set-up error.
    virtual QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeDevice(std::optional<QString> forcedLanguage) = 0;
    // The text corrected against the glossary's current terms.
    [[nodiscard]] virtual QString correct(const QString& text) = 0;
};

class AskDictation : public QObject, public recorder::Dictation, public std::enable_shared_from_this<AskDictation> {
    Q_OBJECT
    // The session the current run dictates into; null when nothing listens.
    Q_PROPERTY(velto::ask::AskSession* session READ listeningSession NOTIFY runChanged)
    Q_PROPERTY(bool isListening READ isListening NOTIFY runChanged)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged)
    // The last failure: its session's id (empty for none) and its message.
    Q_PROPERTY(QString problemSession READ problemSessionText NOTIFY problemChanged)
    Q_PROPERTY(QString problemText READ problemText NOTIFY problemChanged)
    // The recorder's microphone choice: Kind (0 typing only, 1 free, 2 recording) and Reason
    // (0 none, 1 in person, 2 voice note, 3 no call audio, 4 paused, 5 muted, 6 busy).
    Q_PROPERTY(int microphoneKind READ microphoneKind NOTIFY microphoneChanged)
    Q_PROPERTY(int microphoneReason READ microphoneReason NOTIFY microphoneChanged)

public:
    struct Services {
        std::shared_ptr<DictationRecorder> recorder;
        std::shared_ptr<DictationAudio> audio;
        std::shared_ptr<DictationEngines> engines;
        core::Clock* clock = nullptr;  // the system clock when null
    };
    static constexpr std::chrono::seconds watchInterval{1};
    static constexpr double silenceSeconds = 60;
    static constexpr double drainSeconds = 12;

    static std::shared_ptr<AskDictation> make(Services services);
    ~AskDictation() override;

    // The button's action: stops this session's run, or stops any other and starts one here.
    // `owner` names the button (a UUID text).
    Q_INVOKABLE void toggle(velto::ask::AskSession* session, const QString& owner);
    void toggle(AskSession* session, const QUuid& owner);
    void stop() override;
    Q_INVOKABLE void stopForOwner(const QString& owner);
    // Lets go of a session that starts asking: its problem clears, its run stops, and nothing
    // more of its runs reaches its draft.
    Q_INVOKABLE void detach(velto::ask::AskSession* session);
    // The problem of that session, empty when it has none.
    Q_INVOKABLE QString problemMessage(const QString& sessionId) const;
    [[nodiscard]] std::optional<QString> problemFor(const QUuid& sessionId) const;

    [[nodiscard]] AskSession* listeningSession() const;
    [[nodiscard]] bool isListening() const { return run_ != nullptr; }
    [[nodiscard]] bool isStarting() const { return isStarting_; }
    [[nodiscard]] bool isReady() const;
    [[nodiscard]] std::size_t drainingCount() const { return draining_.size(); }
    [[nodiscard]] std::optional<QUuid> listeningOwner() const;
    [[nodiscard]] recorder::DictationMicrophone microphone() const { return microphone_; }
    [[nodiscard]] int microphoneKind() const { return static_cast<int>(microphone_.kind); }
    [[nodiscard]] int microphoneReason() const { return static_cast<int>(microphone_.reason); }
    [[nodiscard]] QString problemSessionText() const;
    [[nodiscard]] QString problemText() const;

signals:
    void runChanged();
    void isStartingChanged();
    void problemChanged();
    void microphoneChanged();

private:
    struct Run;
    struct Problem {
        QUuid session;
        QString message;
        bool operator==(const Problem&) const = default;
    };

    explicit AskDictation(Services services);
    static QCoro::Task<void> start(std::shared_ptr<AskDictation> self, QPointer<AskSession> session, QUuid owner);
    static QCoro::Task<void> runEngine(std::shared_ptr<AskDictation> self, std::shared_ptr<Run> run);
    static QCoro::Task<void> consume(std::weak_ptr<AskDictation> self, std::shared_ptr<Run> run,
                                     std::shared_ptr<transcription::LiveTranscriber> transcriber);
    static QCoro::Task<void> watch(std::shared_ptr<AskDictation> self, std::shared_ptr<Run> run);
    static QCoro::Task<void> waitForStop(std::shared_ptr<Run> run);
    static QCoro::Task<void> finishThenConsumer(std::shared_ptr<Run> run, std::shared_ptr<transcription::LiveTranscriber> transcriber);
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeTranscriber(std::shared_ptr<Run> run);
    void releaseMicrophone(Run& run);
    void fail(const std::shared_ptr<Run>& run, const QString& message);
    void configurationChanged();
    void setRun(std::shared_ptr<Run> run);
    void setStarting(bool starting);
    void setProblem(std::optional<Problem> problem);
    void followMicrophone();
    void removeDraining(const std::shared_ptr<Run>& run);

    Services services_;
    core::Clock& clock_;
    std::shared_ptr<Run> run_;
    std::vector<std::shared_ptr<Run>> draining_;
    bool isStarting_ = false;
    std::optional<Problem> problem_;
    recorder::DictationMicrophone microphone_;
};

}  // namespace velto::ask::dictation
