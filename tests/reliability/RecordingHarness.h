#pragma once
// What the reliability tests share: the application graph recording against the fake service on
// the private sound server, with the on-device recogniser and the real store in a folder of the
// test's choosing, and the sounds played into the server's sinks.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ParkedAccounts.h"
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "app/wiring/AppGraph.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PolicyRoutes.h"
#include "platform/speech/SpeechRecognizer.h"
#include "recorder/MeetingRecorder.h"
#include "store/MeetingLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <functional>
#include <memory>

namespace velto::reliability {

inline bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void spinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the task on the event loop to its end (what it throws is dropped); false on time-out.
template <class T>
bool runToEnd(QCoro::Task<T>&& task, int timeoutMs = 120000) {
    bool done = false;
    auto run = [&](QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            co_await inner;
        } catch (...) {
        }
        done = true;
    };
    auto runner = run(std::move(task));
    return spinUntil([&] { return done; }, timeoutMs);
}

// A workspace whose meetings live on the service, transcribed on the device.
inline nlohmann::json cloudMeetingsPolicy() {
    const nlohmann::json features = {{"ask", {{"available", true}}},
                                     {"notes", {{"available", true}}},
                                     {"live_assist", {{"available", false}, {"message", "No live assist here"}}},
                                     {"cloud_meetings", {{"available", true}, {"reason", "local_only"}}},
                                     {"sending", {{"available", true}}}};
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features", features}};
}

inline void installCloudService(fakes::FakeVeltoService& service) {
    fakes::installPolicyRoutes(service);
    service.state["policy"] = cloudMeetingsPolicy();
    service.state["policy_features"] = cloudMeetingsPolicy()["features"];
}

struct GraphPlace {
    QUrl service;
    QString accessToken, refreshToken;
    QString databasePath;
    QString modelsRoot;
};

// The graph as the application builds it, minus the parts that watch the desktop.
inline std::unique_ptr<app::AppGraph> makeGraph(const GraphPlace& place, Preferences& preferences,
                                                bool uploadPasses = false) {
    app::AppGraph::Options options;
    options.baseUrl = place.service;
    options.tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{place.accessToken, place.refreshToken});
    options.deviceKey = std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-key"));
    options.parkedAccounts = std::make_shared<accounts::MemoryParkedAccountStore>();
    options.databasePath = place.databasePath;
    options.preferences = &preferences;
    options.modelsRoot = place.modelsRoot;
    options.detector = false;
    options.upcomingMeetings = false;
    options.speakerMonitor = false;
    options.followSystemSleep = false;
    options.uploadPasses = uploadPasses;
    auto graph = std::make_unique<app::AppGraph>(std::move(options));
    graph->models().setPrefersCloud(false);
    return graph;
}

// Signs in and switches to cloud meetings; false when either does not happen in time.
inline bool signInForCloudMeetings(app::AppGraph& graph) {
    graph.start();
    if (!spinUntil([&] { return graph.accounts().isSignedIn() && graph.library().ownerId(); }, 15000)) return false;
    graph.assist().setPreferredMode(accounts::MeetingMode::cloud);
    if (!runToEnd(graph.assist().refreshPolicy(), 15000)) return false;
    return graph.assist().effectiveMode() == accounts::MeetingMode::cloud;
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
        QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", tone_, "synth", "3", "sine", "440", "vol", "0.3"});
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
