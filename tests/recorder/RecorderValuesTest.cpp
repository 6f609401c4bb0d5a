// Values read off the recorder, the notebook draft's autosave, the rename and the live flush.
#include "InMeetingFixture.h"

using namespace velto;
using namespace velto::store::model;
using namespace velto::recorder;
using namespace velto::recorder::testing;
using Mic = DictationMicrophone;

namespace {

TEST(DictationMicrophoneRule, ConditionsInTheirOrder) {
    using C = Mic::Conditions;
    struct Case {
        C conditions;
        Mic expected;
    };
    const C call{.capturing = true, .running = true, .isOnlineCall = true, .hearsCall = true};
    auto with = [&](auto change) {
        C c = call;
        change(c);
        return c;
    };
    const std::vector<Case> cases = {
        {C{}, {Mic::Kind::free, Mic::Reason::none}},
        {with([](C& c) { c.isVoiceNote = true; c.isInPerson = true; }), Mic::typingOnly(Mic::Reason::voiceNote)},
        {with([](C& c) { c.isInPerson = true; }), Mic::typingOnly(Mic::Reason::inPerson)},
        {with([](C& c) { c.isOnlineCall = false; }), Mic::typingOnly(Mic::Reason::inPerson)},
        {with([](C& c) { c.isPaused = true; c.isMuted = true; }), Mic::typingOnly(Mic::Reason::paused)},
        {with([](C& c) { c.isMuted = true; c.running = false; }), Mic::typingOnly(Mic::Reason::muted)},
        {with([](C& c) { c.running = false; }), Mic::typingOnly(Mic::Reason::busy)},
        {call, {Mic::Kind::recording, Mic::Reason::none}},
        {with([](C& c) { c.hearsCall = false; }), Mic::typingOnly(Mic::Reason::noCallAudio)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Mic::from(cases[i].conditions), cases[i].expected) << i;
}

using RecorderValuesTest = InMeetingTest;

TEST_F(RecorderValuesTest, DictationAndTheLiveCloudMeetingFollowTheRecording) {
    EXPECT_EQ(recorder->dictationMicrophone(), (Mic{Mic::Kind::free, Mic::Reason::none}));
    EXPECT_FALSE(recorder->liveCloudMeetingId().has_value());
    start(std::nullopt, RecordingKind::voiceNote);
    EXPECT_EQ(recorder->dictationMicrophone(), Mic::typingOnly(Mic::Reason::voiceNote));
    runToEnd(recorder->stop());

    policy->mode = RecordingPolicy::Mode::cloud;
    start(QStringLiteral("Call"), RecordingKind::meeting, CallApp::zoomApp);
    EXPECT_EQ(recorder->liveCloudMeetingId(), QStringLiteral("remote-42"));
    EXPECT_EQ(recorder->dictationMicrophone(), (Mic{Mic::Kind::recording, Mic::Reason::none}));
    recorder->pause();
    EXPECT_EQ(recorder->dictationMicrophone(), Mic::typingOnly(Mic::Reason::paused));
    recorder->resume();
    EXPECT_FALSE(recorder->canForceLanguage()) << "the built-in engine";
    runToEnd(recorder->stop());

    policy->mode = RecordingPolicy::Mode::local;
    start();
    EXPECT_FALSE(recorder->liveCloudMeetingId().has_value()) << "a local meeting";
    EXPECT_EQ(recorder->dictationMicrophone(), Mic::typingOnly(Mic::Reason::inPerson)) << "no call: the room is heard";
}

TEST_F(RecorderValuesTest, LanguagesAreNamedOnceInChannelOrder) {
    start();
    EXPECT_FALSE(recorder->detectedLanguages().has_value());
    send(AudioChannel::system, QStringLiteral("Hallo zusammen"), 1, 2, true, QStringLiteral("de"));
    send(AudioChannel::microphone, QStringLiteral("Hello all"), 3, 4, true, QStringLiteral("en"));
    EXPECT_EQ(recorder->detectedLanguages(), QStringLiteral("English / German"));
    send(AudioChannel::system, QStringLiteral("Hello again"), 5, 6, true, QStringLiteral("en"));
    EXPECT_EQ(recorder->detectedLanguages(), QStringLiteral("English"));
    send(AudioChannel::microphone, QStringLiteral("Ngā mihi"), 7, 8, true, QStringLiteral("qq"));
    EXPECT_EQ(recorder->detectedLanguages(), QStringLiteral("QQ / English"));
}

TEST_F(RecorderValuesTest, TheDraftIsSavedWhileRecordingAndOnlyTheLatestResultCounts) {
    recorder->setNoteDraft(QStringLiteral("before"));
    EXPECT_TRUE(extras->saves.empty()) << "idle";
    start();
    const QUuid id = *recorder->meetingId();
    recorder->setNoteDraft(QStringLiteral("first"));
    recorder->setNoteDraft(QStringLiteral("first"));
    ASSERT_EQ(extras->saves.size(), 1u) << "the same text is not saved again";
    EXPECT_EQ(extras->saves[0].text, QStringLiteral("first"));
    EXPECT_EQ(extras->saves[0].meetingId, id);

    extras->saves[0].done(QStringLiteral("disk full"));
    EXPECT_EQ(recorder->noteSaveProblem(), QStringLiteral("disk full"));
    recorder->setNoteDraft(QStringLiteral("second"));
    extras->saves[0].done(std::nullopt);
    EXPECT_EQ(recorder->noteSaveProblem(), QStringLiteral("disk full")) << "an older draft's result is dropped";
    extras->saves[1].done(std::nullopt);
    EXPECT_FALSE(recorder->noteSaveProblem().has_value());

    runToEnd(recorder->stop());
    recorder->setNoteDraft(QStringLiteral("after"));
    EXPECT_EQ(extras->saves.size(), 2u);
}

TEST_F(RecorderValuesTest, RenameTrimsAndRestoresOnlyItsOwnTitleOnFailure) {
    runToEnd(recorder->rename(QStringLiteral("While idle")));
    start(QStringLiteral("Old"));
    const QUuid id = *recorder->meetingId();
    runToEnd(recorder->rename(QStringLiteral("   \n")));
    EXPECT_TRUE(extras->renames.empty());

    runToEnd(recorder->rename(QStringLiteral("  New title ")));
    EXPECT_EQ(recorder->title(), QStringLiteral("New title"));
    ASSERT_EQ(extras->renames.size(), 1u);
    EXPECT_EQ(extras->renames[0], (std::pair<QUuid, QString>{id, QStringLiteral("New title")}));
    EXPECT_EQ(extras->titlePushes, 1);

    extras->renameFailure = QStringLiteral("database is locked");
    bool threw = false;
    auto failing = [&]() -> QCoro::Task<void> {
        try {
            auto renaming = recorder->rename(QStringLiteral("Broken"));
            co_await renaming;
        } catch (const RecorderLibraryError& error) {
            threw = error.localizedDescription() == QStringLiteral("database is locked");
        }
    };
    runToEnd(failing());
    EXPECT_TRUE(threw);
    EXPECT_EQ(recorder->title(), QStringLiteral("New title")) << "the previous title is back";

    // A newer title typed while the failing rename runs stays.
    extras->renameDelayMs = 100;
    auto first = [&]() -> QCoro::Task<void> {
        try {
            auto renaming = recorder->rename(QStringLiteral("Slow"));
            co_await renaming;
        } catch (...) {
        }
    };
    auto running = first();
    extras->renameFailure.reset();
    extras->renameDelayMs = 1;
    runToEnd(recorder->rename(QStringLiteral("Newest")));
    extras->renameFailure = QStringLiteral("late failure");
    runToEnd(std::move(running));
    EXPECT_EQ(recorder->title(), QStringLiteral("Newest"));
}

}  // namespace
