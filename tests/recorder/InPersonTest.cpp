// In-person mode of a meeting transcribed in the cloud, and the call application found meanwhile.
#include "InMeetingFixture.h"

#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"

using namespace velto;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using Availability = MeetingRecorder::InPersonAvailability::Kind;

namespace {

using InPersonTest = InMeetingTest;

TEST_F(InPersonTest, SwitchingOnAndOffMovesTheRoomAndCountsWholeSpans) {
    startCloudTranscribed();
    const int stopsBefore = dictation->stops;  // the start ended a dictation too
    EXPECT_EQ(recorder->inPersonAvailability().kind, Availability::available);
    advance(10.9);
    runToEnd(recorder->setInPerson(true));
    ASSERT_TRUE(recorder->isInPerson());
    EXPECT_FALSE(recorder->isSwitchingInPerson());
    EXPECT_EQ(recorder->lastInPersonChange(), (MeetingRecorder::InPersonChange{true, 10}));
    EXPECT_EQ(microphoneCloud().switches, std::vector<QString>{QStringLiteral("room")});
    EXPECT_EQ(systemCloud().switches, std::vector<QString>{QStringLiteral("suspend")});
    ASSERT_TRUE(microphoneCloud().inPerson.has_value());
    EXPECT_EQ(microphoneCloud().inPerson->numbering, recorder->roomNumbering());
    EXPECT_TRUE(recorder->roomSwitch().ignoresMute()) << "no call: the room is not muted by a call";
    EXPECT_EQ(dictation->stops, stopsBefore + 1);

    advance(65.8);
    runToEnd(recorder->setInPerson(false));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_DOUBLE_EQ(recorder->inPersonSeconds(), 65.8);
    EXPECT_FALSE(recorder->inPersonSince().has_value());
    EXPECT_EQ(recorder->lastInPersonChange(), (MeetingRecorder::InPersonChange{false, 76}));
    EXPECT_EQ(microphoneCloud().switches, (std::vector<QString>{QStringLiteral("room"), QStringLiteral("room off")}));
    EXPECT_EQ(systemCloud().switches, (std::vector<QString>{QStringLiteral("suspend"), QStringLiteral("resume")}));
    EXPECT_FALSE(recorder->roomSwitch().ignoresMute());

    // Again in the same meeting: no second request, the same numbering; a span under a second counts.
    const auto numbering = recorder->roomNumbering();
    runToEnd(recorder->setInPerson(true));
    advance(0.4);
    runToEnd(recorder->setInPerson(false));
    EXPECT_EQ(engines->sessions->roomRequests, 1);
    EXPECT_EQ(recorder->roomNumbering(), numbering);
    EXPECT_NEAR(recorder->inPersonSeconds(), 66.2, 1e-9);

    // What the end of a 600.9 s meeting reports: whole seconds of both.
    advance(600.9 - 77.1);
    EXPECT_EQ(recorder->elapsedSeconds(), 600);
    runToEnd(recorder->stop());
    EXPECT_EQ(recorder->elapsedSeconds(), 0) << "only while recording";
}

TEST_F(InPersonTest, ARefusedRoomRequestShowsItsProblemUntilTheNextAttempt) {
    startCloudTranscribed();
    engines->sessions->roomFailure = api::APIError::server(503, QStringLiteral("No room today"));
    runToEnd(recorder->setInPerson(true));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_FALSE(recorder->isSwitchingInPerson());
    ASSERT_TRUE(recorder->inPersonProblem().has_value());
    EXPECT_EQ(*recorder->inPersonProblem(), engines->sessions->roomFailure->localizedDescription());
    EXPECT_TRUE(microphoneCloud().switches.empty());

    engines->sessions->roomFailure.reset();
    engines->sessions->roomDelayMs = 50;
    auto switching = recorder->setInPerson(true);
    EXPECT_TRUE(recorder->isSwitchingInPerson());
    EXPECT_FALSE(recorder->inPersonProblem().has_value()) << "cleared as the attempt starts";
    runToEnd(std::move(switching));
    EXPECT_TRUE(recorder->isInPerson());
}

TEST_F(InPersonTest, AStopDuringTheRoomRequestDropsItsResult) {
    startCloudTranscribed();
    engines->sessions->roomDelayMs = 200;
    engines->sessions->roomFailure = api::APIError::server(503);
    auto switching = recorder->setInPerson(true);
    runToEnd(recorder->stop());
    runToEnd(std::move(switching));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_FALSE(recorder->inPersonProblem().has_value());
    EXPECT_EQ(recorder->roomSessions(), nullptr);
}

TEST_F(InPersonTest, AChannelOnTheDeviceModelOrABlockingPolicyRefusesSilently) {
    startCloudTranscribed();
    const int stopsBefore = dictation->stops;
    systemCloud().moved = true;
    runToEnd(recorder->setInPerson(true));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_FALSE(recorder->isSwitchingInPerson());
    EXPECT_FALSE(recorder->inPersonProblem().has_value());
    EXPECT_EQ(recorder->roomSessions(), nullptr) << "the room sessions are not kept";
    EXPECT_EQ(dictation->stops, stopsBefore + 1) << "the dictation stops even when the switch then fails";

    systemCloud().moved = false;
    policy->blocked[PolicyFeatureKind::inPersonMeetings] = QStringLiteral("Not in this workspace");
    EXPECT_EQ(recorder->inPersonAvailability(), (MeetingRecorder::InPersonAvailability{Availability::blocked,
                                                                                      QStringLiteral("Not in this workspace")}));
    runToEnd(recorder->setInPerson(true));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_EQ(engines->sessions->roomRequests, 1);
}

TEST_F(InPersonTest, ACallFoundDuringTheModeBringsItsMuteBackAndJoinsTheRoom) {
    startCloudTranscribed();
    runToEnd(recorder->setInPerson(true));
    ASSERT_TRUE(recorder->roomSwitch().ignoresMute());
    recorder->noteCall(CallApp::zoomApp);
    EXPECT_TRUE(recorder->isOnlineCall());
    EXPECT_EQ(recorder->callApp(), CallApp::zoomApp);
    EXPECT_FALSE(recorder->roomSwitch().ignoresMute());
    ASSERT_FALSE(library->callApps.empty());
    EXPECT_EQ(library->callApps.back().first, CallApp::zoomApp);
    EXPECT_EQ(microphoneCloud().switches.size(), 1u) << "the cloud channels are not touched";

    recorder->noteCall(CallApp::teamsApp);
    EXPECT_EQ(recorder->callApp(), CallApp::zoomApp) << "the first call application stays";

    runToEnd(recorder->setInPerson(false));
    runToEnd(recorder->setInPerson(true));
    EXPECT_FALSE(recorder->roomSwitch().ignoresMute()) << "a call's mute applies in person";
}

TEST_F(InPersonTest, NoCallIsNotedOutsideARecordingMeeting) {
    recorder->noteCall(CallApp::zoomApp);
    EXPECT_FALSE(recorder->callApp().has_value());
    start(std::nullopt, RecordingKind::voiceNote);
    recorder->noteCall(CallApp::zoomApp);
    EXPECT_FALSE(recorder->callApp().has_value());
    EXPECT_FALSE(recorder->isOnlineCall());
    EXPECT_TRUE(library->callApps.empty());
}

TEST_F(InPersonTest, AvailabilityFollowsStateKindModeAndPolicy) {
    EXPECT_EQ(recorder->inPersonAvailability().kind, Availability::hidden) << "idle";
    start(std::nullopt, RecordingKind::voiceNote);
    EXPECT_EQ(recorder->inPersonAvailability().kind, Availability::hidden) << "voice note";
    runToEnd(recorder->stop());

    start();  // local, on the device
    EXPECT_EQ(recorder->inPersonAvailability().kind, Availability::unavailable);
    const int stopsBefore = dictation->stops;  // the voice note's stop ended the dictation too
    runToEnd(recorder->setInPerson(true));
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_EQ(dictation->stops, stopsBefore) << "refused before anything happens";
}

TEST_F(InPersonTest, EachSwitchIsSentWithTheWholeSecondsSinceTheStart) {
    auto client = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
    diagnostics::analytics::setEnvironment({client, [](const char* name) -> std::optional<QString> {
                                   if (std::string(name) == diagnostics::analytics::kAnalyticsKeySetting) return QStringLiteral("key");
                                   return std::nullopt;
                               }});
    diagnostics::analytics::configureAnalytics();
    startCloudTranscribed();
    client->calls.clear();
    advance(65.9);
    runToEnd(recorder->setInPerson(true));
    advance(2);
    runToEnd(recorder->setInPerson(false));
    std::vector<nlohmann::json> toggles;
    for (const auto& call : client->calls) {
        if (call.kind == QStringLiteral("capture") && call.name == QStringLiteral("in_person_meeting_toggled"))
            toggles.push_back(call.properties);
    }
    diagnostics::analytics::setEnvironment({std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>(),
                               [](const char*) { return std::optional<QString>(); }});
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0]["enabled"], true);
    EXPECT_EQ(toggles[0]["elapsed_seconds"], 65);
    EXPECT_EQ(toggles[1]["enabled"], false);
    EXPECT_EQ(toggles[1]["elapsed_seconds"], 67);
    EXPECT_EQ(recorder->lastInPersonChange(), (MeetingRecorder::InPersonChange{false, 67}));
}

}  // namespace
