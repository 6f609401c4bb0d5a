#pragma once
// The application graph recording for real against the fake service: the graph as the application
// builds it (minus the parts that watch the desktop), the service's policy for cloud meetings, and
// the loop helpers with the time-outs a recording needs. A test target using it links
// velto::app_wiring and velto::fakes and compiles tests/fakes/PolicyRoutes.cpp.
#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ParkedAccounts.h"
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "app/wiring/VeltoApp.h"
#include "core/Preferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PolicyRoutes.h"
#include "store/MeetingLibrary.h"
#include "support/TaskWait.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace velto::test::recording {

using test::spinFor;
using test::spinUntil;

// Runs the task on the event loop to its end (what it throws is dropped); false on time-out.
// Starting and stopping a recording can take long: two minutes unless told.
template <class T>
bool runToEnd(QCoro::Task<T>&& task, int timeoutMs = 120000) {
    return test::runToEnd(std::move(task), timeoutMs);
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

// The policy routes on the fake, answering with cloudMeetingsPolicy().
inline void installCloudService(fakes::FakeVeltoService& service) {
    fakes::installPolicyRoutes(service);
    service.state["policy"] = cloudMeetingsPolicy();
    service.state["policy_features"] = cloudMeetingsPolicy()["features"];
}

// Where the graph finds the service, its session and its files.
struct GraphPlace {
    QUrl service;
    QString accessToken, refreshToken;
    QString databasePath;
    QString modelsRoot;
};

// The graph's options as the application has them, minus the parts that watch the desktop; a test
// sets what else it needs before making the graph.
inline app::wiring::VeltoApp::Options graphOptions(const GraphPlace& place, core::Preferences& preferences, bool uploadPasses = false) {
    app::wiring::VeltoApp::Options options;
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
    return options;
}

// The graph made from the options, transcribing on the device.
inline std::unique_ptr<app::wiring::VeltoApp> makeGraph(app::wiring::VeltoApp::Options options) {
    auto graph = std::make_unique<app::wiring::VeltoApp>(std::move(options));
    graph->models().setPrefersCloud(false);
    return graph;
}

inline std::unique_ptr<app::wiring::VeltoApp> makeGraph(const GraphPlace& place, core::Preferences& preferences, bool uploadPasses = false) {
    return makeGraph(graphOptions(place, preferences, uploadPasses));
}

// Starts the graph; false unless it is signed in with its library owned in time.
inline bool startSignedIn(app::wiring::VeltoApp& graph, int timeoutMs) {
    graph.start();
    return spinUntil([&] { return graph.accounts().isSignedIn() && graph.library().ownerId(); }, timeoutMs);
}

// Every meeting keeps its audio; the recorder reads the process's preference store.
inline void keepAudioOfEveryMeeting(core::Preferences& preferences) {
    core::Preferences::setShared(&preferences);
    preferences.setValue("recording.audioInEveryMeeting", true);
}

}  // namespace velto::test::recording
