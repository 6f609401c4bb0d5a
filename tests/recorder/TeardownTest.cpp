// What a teardown leaves behind: a recorder back in its initial state for everything that only
// makes sense while a meeting runs, after bounded waits.
#include "InMeetingFixture.h"

using namespace velto;
using namespace velto::recorder;
using namespace velto::recorder::testing;

namespace {

using TeardownTest = InMeetingTest;

TEST_F(TeardownTest, AStoppedRecorderKeepsNoPauseRoomOrDictation) {
    startCloudTranscribed();
    runToEnd(recorder->setInPerson(true));
    ASSERT_TRUE(recorder->isInPerson());
    ASSERT_NE(recorder->roomSessions(), nullptr);
    advance(5);
    recorder->pause();
    ASSERT_TRUE(recorder->isPaused());
    const int dictationStops = dictation->stops;

    runToEnd(recorder->stop());
    EXPECT_FALSE(recorder->isPaused());
    EXPECT_FALSE(recorder->pausedAt().has_value());
    EXPECT_FALSE(recorder->isInPerson());
    EXPECT_FALSE(recorder->isSwitchingInPerson());
    EXPECT_EQ(recorder->roomSessions(), nullptr);
    EXPECT_FALSE(recorder->roomSwitch().ignoresMute());
    EXPECT_EQ(dictation->stops, dictationStops + 1) << "the dictation sharing the microphone is stopped";
    EXPECT_EQ(recorder->dictationMicrophone().kind, DictationMicrophone::Kind::free);
}

TEST_F(TeardownTest, AStartAndAPauseStopTheDictation) {
    // A dictation on its own microphone ends before a recording takes the microphone.
    EXPECT_EQ(dictation->stops, 0);
    startCloudTranscribed();
    const int afterStart = dictation->stops;
    EXPECT_EQ(afterStart, 1) << "the start from idle stops it once";
    recorder->pause();
    ASSERT_TRUE(recorder->isPaused());
    EXPECT_EQ(dictation->stops, afterStart + 1) << "a pause takes the shared microphone";
    recorder->pause();
    EXPECT_EQ(dictation->stops, afterStart + 1) << "pausing again does nothing";
}

TEST_F(TeardownTest, ACloudMeetingsScreenshotsGetABoundedLastUpload) {
    struct Case {
        RecordingPolicy::Mode mode;
        bool screenshot;
        double budget;
        int teardownUploads;
        double waitsSeconds;  // fake time the teardown needs before it ends
    };
    const std::vector<Case> cases{
        {RecordingPolicy::Mode::cloud, true, 15, 1, 10},  // at most 10 s
        {RecordingPolicy::Mode::cloud, true, 4, 1, 4},    // never more than the budget
        {RecordingPolicy::Mode::cloud, false, 15, 0, 0},  // nothing to upload
        {RecordingPolicy::Mode::local, true, 15, 0, 0},   // a local meeting uploads nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cloud " << (c.mode == RecordingPolicy::Mode::cloud) << " shot "
                                        << c.screenshot << " budget " << c.budget);
        policy->mode = c.mode;
        start();
        if (c.screenshot) ASSERT_TRUE(resultOf(recorder->takeScreenshot()));
        ASSERT_TRUE(spinUntil([&] { return extras->annotationUploads.size() == std::size_t(c.screenshot && c.mode == RecordingPolicy::Mode::cloud); }));
        const auto before = extras->annotationUploads.size();
        extras->annotationsHang = std::make_shared<bool>(true);

        bool ended = false;
        // The coroutine lambda must outlive its task: its captures live in the lambda object.
        auto tearDownAndMark = [&]() -> QCoro::Task<void> {
            auto down = recorder->tearDown(c.budget, 0);
            co_await down;
            ended = true;
        };
        auto teardown = tearDownAndMark();
        spinUntil([&] { return ended || extras->annotationUploads.size() > before; }, 1000);
        EXPECT_EQ(extras->annotationUploads.size() - before, std::size_t(c.teardownUploads));
        if (c.teardownUploads) {
            EXPECT_EQ(extras->annotationUploads.back(), std::make_pair(recorder->meetingId(), true));
            spinFor(30);
            EXPECT_FALSE(ended) << "waits for the upload";
            advance(c.waitsSeconds - 0.1);
            spinFor(30);
            EXPECT_FALSE(ended);
            advance(0.1);
        }
        EXPECT_TRUE(spinUntil([&] { return ended; }, 5000)) << "the wait is bounded";
        *extras->annotationsHang = false;
        runToEnd(recorder->stop());
        ASSERT_FALSE(recorder->isBusy());
        extras->annotationUploads.clear();
    }
}

}  // namespace
