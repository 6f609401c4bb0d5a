// Moving a local meeting to the service while it records.
#include "InMeetingFixture.h"

#include "core/Strings.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using Kind = RecorderState::Kind;

namespace {

using LiveAssistTest = InMeetingTest;

TEST_F(LiveAssistTest, TheMoveCreatesTheMeetingAndSendsTheFinalVisibleLinesSoFar) {
    start(QStringLiteral("Design review"), RecordingKind::meeting, CallApp::googleMeet);
    ASSERT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_TRUE(recorder->canTurnOnLiveAssist());
    EXPECT_FALSE(recorder->canRecordAudio());
    const QUuid id = *recorder->meetingId();
    send(AudioChannel::microphone, QStringLiteral("First point"), 1, 2, true);
    send(AudioChannel::microphone, QStringLiteral("still speak"), 3, 4, false);

    runToEnd(recorder->turnOnLiveAssist());
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::cloud);
    EXPECT_EQ(recorder->remoteId(), QStringLiteral("remote-42"));
    EXPECT_TRUE(recorder->canRecordAudio());
    EXPECT_FALSE(recorder->canTurnOnLiveAssist());
    EXPECT_EQ(recorder->liveCloudMeetingId(), QStringLiteral("remote-42"));
    ASSERT_EQ(service->requests.size(), 1u);
    const auto& request = service->requests[0];
    EXPECT_EQ(request.clientId, id);
    EXPECT_EQ(request.title, QStringLiteral("Design review"));
    EXPECT_EQ(request.startedAt, recorder->startedAt());
    EXPECT_EQ(request.transcriberId, MeetingRecorder::builtInTranscriberId);
    EXPECT_TRUE(request.transcriberIsLocal);
    EXPECT_EQ(request.folderId, QStringLiteral("folder-1"));
    EXPECT_EQ(request.seriesUid, QStringLiteral("series-1"));
    EXPECT_EQ(request.callApp, CallApp::googleMeet);
    EXPECT_EQ(library->markedCloud, (std::vector<QUuid>{id, id}));
    ASSERT_EQ(library->remoteIds.size(), 1u);
    EXPECT_EQ(library->remoteIds[0], (std::pair<QString, QUuid>{QStringLiteral("remote-42"), id}));
    EXPECT_EQ(library->clearedPending.size(), 1u) << "the call application went with the creation";
    ASSERT_EQ(extras->annotationUploads.size(), 1u);
    EXPECT_EQ(extras->annotationUploads[0], (std::pair<std::optional<QUuid>, bool>{id, true}));

    ASSERT_NE(recorder->uploader(), nullptr);
    runToEnd(recorder->flushLiveTranscript(QStringLiteral("remote-42")));
    EXPECT_EQ(sender->texts(), QStringList{QStringLiteral("First point")}) << "no preview goes up";
    ASSERT_FALSE(sender->batches.empty());
    EXPECT_EQ(sender->batches[0].first, QStringLiteral("remote-42"));

    // Lines that become final later reach the uploader as they are stored.
    send(AudioChannel::microphone, QStringLiteral("still speaking"), 3, 4, true);
    runToEnd(recorder->flushLiveTranscript(QStringLiteral("another-meeting")));
    EXPECT_EQ(sender->texts().size(), 1) << "another meeting's flush sends nothing";
    runToEnd(recorder->flushLiveTranscript(QStringLiteral("remote-42")));
    EXPECT_EQ(sender->texts(), (QStringList{QStringLiteral("First point"), QStringLiteral("still speaking")}));
}

TEST_F(LiveAssistTest, APolicyThatRefusesOrCannotBeCheckedKeepsTheMeetingLocal) {
    start();
    policy->cloudMeetingsAllowed = false;  // the refreshed policy does not allow the feature
    policy->blocked[PolicyFeatureKind::liveAssist] = QStringLiteral("Ask your admin");
    // Blocked by the known policy: not even offered.
    EXPECT_FALSE(recorder->canTurnOnLiveAssist());
    policy->blocked.clear();

    policy->couldNotCheck = true;
    runToEnd(recorder->turnOnLiveAssist());
    EXPECT_EQ(recorder->assistProblem(), strings::text("mac.meeting.policy.could_not_check_before_sending"));
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_TRUE(service->requests.empty());
    EXPECT_TRUE(library->markedCloud.empty());
}

TEST_F(LiveAssistTest, AFailedCreationLeavesTheMeetingLocalAndOffersTheMoveAgain) {
    start();
    service->failure = api::APIError::forbidden(QStringLiteral("Workspace is read-only"));
    runToEnd(recorder->turnOnLiveAssist());
    const QUuid id = *recorder->meetingId();
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_EQ(recorder->uploader(), nullptr);
    EXPECT_EQ(recorder->assistProblem(), service->failure->localizedDescription());
    EXPECT_EQ(library->markedCloud, std::vector<QUuid>{id});
    EXPECT_EQ(library->markedLocal, std::vector<QUuid>{id});
    EXPECT_TRUE(recorder->canTurnOnLiveAssist());

    service->failure.reset();
    service->createDelayMs = 50;
    auto moving = recorder->turnOnLiveAssist();
    EXPECT_FALSE(recorder->assistProblem().has_value()) << "cleared as the next attempt starts";
    runToEnd(std::move(moving));
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::cloud);
}

TEST_F(LiveAssistTest, AMoveThatReturnsAfterTheStopPostsNoneOfTheNextMeetingsLines) {
    start(QStringLiteral("First"));
    service->createDelayMs = 300;
    auto moving = recorder->turnOnLiveAssist();
    runToEnd(recorder->stop());
    ASSERT_EQ(recorder->state().kind, Kind::idle);
    service->createDelayMs = 1;
    start(QStringLiteral("Second"));
    const QUuid second = *recorder->meetingId();
    send(AudioChannel::microphone, QStringLiteral("Private words of the second meeting"), 1, 2, true);

    runToEnd(std::move(moving));
    EXPECT_EQ(service->requests.size(), 1u);
    EXPECT_EQ(recorder->mode(), MeetingRecorder::Mode::local);
    EXPECT_FALSE(recorder->remoteId().has_value());
    EXPECT_EQ(recorder->uploader(), nullptr);
    EXPECT_FALSE(recorder->assistProblem().has_value());
    EXPECT_TRUE(library->remoteIds.empty());
    for (const auto& marked : library->markedCloud) EXPECT_NE(marked, second);
    advance(30);
    spinFor(50);
    EXPECT_TRUE(sender->batches.empty());
}

TEST_F(LiveAssistTest, VoiceNotesAndCloudMeetingsAreNeverOffered) {
    start(std::nullopt, RecordingKind::voiceNote);
    EXPECT_FALSE(recorder->canTurnOnLiveAssist());
    runToEnd(recorder->turnOnLiveAssist());
    EXPECT_TRUE(service->requests.empty());
    runToEnd(recorder->stop());

    policy->mode = RecordingPolicy::Mode::cloud;
    start();
    ASSERT_EQ(recorder->mode(), MeetingRecorder::Mode::cloud);
    EXPECT_FALSE(recorder->canTurnOnLiveAssist());
    runToEnd(recorder->stop());

    policy->mode = RecordingPolicy::Mode::local;
    policy->canRecord = false;
    start();
    EXPECT_FALSE(recorder->canTurnOnLiveAssist()) << "the account may not record meetings";
}

}  // namespace
