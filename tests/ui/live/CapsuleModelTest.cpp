// The capsule's controls by recorder state, its actions on a recorder on its fakes, and the
// screenshot toast's life on a fake clock.
#include "recorder/InMeetingFixture.h"

#include "core/Preferences.h"
#include "core/Strings.h"
#include "ui/live/CapsuleModel.h"
#include "ui/live/LivePanelLayout.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <gtest/gtest.h>

namespace velto::ui::live {
namespace {

using recorder::testing::InMeetingTest;
using recorder::testing::spinUntil;
using K = recorder::RecorderState::Kind;
using Icon = kit::AssistantIconState;

TEST(CapsuleControlsTest, EachRecorderRowEnablesItsControls) {
    struct Row {
        const char* name;
        CapsuleInputs in;
        bool note, record, screenshot, pause, finish;
        Icon icon;
    };
    auto in = [](K state, bool paused = false, bool take = false, bool voiceNote = false) {
        CapsuleInputs i;
        i.state = state;
        i.isPaused = paused;
        i.isRecordingAudio = take;
        i.isVoiceNote = voiceNote;
        i.canToggleAudioTake = state == K::recording && (!paused || take);
        return i;
    };
    const Row rows[] = {
        {"idle", in(K::idle), false, false, false, false, false, Icon::notListening},
        {"failed", in(K::failed), false, false, false, false, false, Icon::notListening},
        // Finishing a preparing meeting would do nothing: the control waits for the recording.
        {"preparing", in(K::preparing), true, false, true, true, false, Icon::listening},
        {"recording", in(K::recording), true, true, true, true, true, Icon::listening},
        {"paused", in(K::recording, true), true, false, true, true, true, Icon::notListening},
        {"paused with a take", in(K::recording, true, true), true, true, true, true, true, Icon::notListening},
        {"finishing", in(K::finishing), true, false, true, true, false, Icon::listening},
        {"finishing paused", in(K::finishing, true), true, false, true, true, false, Icon::notListening},
        {"voice note", in(K::recording, false, false, true), false, true, false, false, false, Icon::notListening},
    };
    for (const auto& row : rows) {
        const auto c = capsuleControls(row.in);
        EXPECT_TRUE(c.ask.enabled) << row.name;
        EXPECT_TRUE(c.transcript.enabled) << row.name;
        EXPECT_EQ(c.note.enabled, row.note) << row.name;
        EXPECT_EQ(c.recordAudio.enabled, row.record) << row.name;
        EXPECT_EQ(c.screenshot.enabled, row.screenshot) << row.name;
        EXPECT_EQ(c.pause.enabled, row.pause) << row.name;
        EXPECT_EQ(c.finish.enabled, row.finish) << row.name;
        EXPECT_EQ(c.transcriptIcon, row.icon) << row.name;

        auto thinking = row.in;
        thinking.isPreparingTranscription = true;
        EXPECT_EQ(capsuleControls(thinking).transcriptIcon, Icon::thinking) << row.name;
        auto shooting = row.in;
        shooting.isTakingScreenshot = true;
        EXPECT_FALSE(capsuleControls(shooting).screenshot.enabled) << row.name;
    }
}

TEST(CapsuleControlsTest, IconsAndTextsFollowPauseAndTake) {
    CapsuleInputs in;
    in.state = K::recording;
    auto c = capsuleControls(in);
    EXPECT_EQ(c.pause.icon, "pause.solid");
    EXPECT_EQ(c.pause.tooltipKey, "mac.panel.capsule.stop_listening");
    EXPECT_EQ(c.recordAudio.icon, "record.circle");
    EXPECT_EQ(c.recordAudio.tooltipKey, "mac.panel.capsule.record_audio");
    EXPECT_EQ(c.transcript.accessibilityKey, "mac.panel.capsule.open_transcript_a11y");
    EXPECT_EQ(c.screenshot.accessibilityKey, "mac.panel.capsule.take_screenshot_a11y");
    in.isPaused = true;
    in.isRecordingAudio = true;
    c = capsuleControls(in);
    EXPECT_EQ(c.pause.icon, "play.fill");
    EXPECT_EQ(c.pause.tooltipKey, "mac.panel.capsule.start_listening");
    EXPECT_EQ(c.pause.accessibilityKey, c.pause.tooltipKey);
    EXPECT_EQ(c.recordAudio.icon, "record.circle.fill");
    EXPECT_EQ(c.recordAudio.tooltipKey, "mac.panel.capsule.stop_recording_audio");
    EXPECT_EQ(c.transcript.accessibilityKey, "mac.panel.capsule.open_transcript_paused_a11y");

    for (auto [level, percent] : {std::pair{0.0, 0}, {0.5, 50}, {0.999, 99}, {1.0, 100}}) {
        in.microphoneLevel = level;
        EXPECT_EQ(capsuleControls(in).microphonePercent, percent) << level;
    }
}

class CapsuleModelTest : public InMeetingTest {
protected:
    core::Preferences preferences;
    int ends = 0;
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    std::unique_ptr<LivePanelLayout> layout;
    std::unique_ptr<CapsuleModel> capsule;

    void SetUp() override {
        InMeetingTest::SetUp();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [this] { ++ends; });
        layout = std::make_unique<LivePanelLayout>(preferences);
        capsule = std::make_unique<CapsuleModel>();
        capsule->setClock(clock);
        capsule->setWorkspace(workspace.get());
        capsule->setLayout(layout.get());
    }
    void TearDown() override {
        capsule.reset();
        layout.reset();
        workspace.reset();
        InMeetingTest::TearDown();
    }
    bool waitForFeedback(int sequence) {
        return spinUntil([&] { return capsule->screenshotSequence() == sequence; }, 5000);
    }
};

TEST_F(CapsuleModelTest, FollowsTheRecorderAndActsOnlyWhenEnabled) {
    EXPECT_FALSE(capsule->controls().finish.enabled);
    capsule->finishMeeting();
    capsule->togglePause();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(capsule->note().value("enabled"), false);
    EXPECT_EQ(capsule->ask().value("tooltip").toString(), core::strings::text("mac.panel.capsule.ask"));

    start();
    EXPECT_TRUE(capsule->controls().finish.enabled);
    EXPECT_EQ(capsule->transcriptIconState(), int(Icon::listening));
    capsule->togglePause();
    EXPECT_TRUE(recorder->isPaused());
    EXPECT_EQ(capsule->pause().value("icon").toString(), "play.fill");
    EXPECT_FALSE(capsule->controls().recordAudio.enabled) << "paused without a take";
    capsule->togglePause();
    EXPECT_FALSE(recorder->isPaused());
    capsule->finishMeeting();
    EXPECT_EQ(ends, 1) << "ends through the workspace model";
    EXPECT_EQ(capsule->transcriptAccessibleValue(),
              core::strings::text("mac.panel.capsule.mic_level_a11y").arg(capsule->controls().microphonePercent));
}

TEST_F(CapsuleModelTest, AScreenshotClosesTheSurfacePlaysTheShutterAndShowsItsToast) {
    start();
    layout->setActiveSurface(LivePanelLayout::Surface::note);
    capsule->captureScreenshot();
    EXPECT_FALSE(layout->activeSurface().has_value()) << "the open surface closes first";
    EXPECT_TRUE(capsule->shutterClosed());
    advance(0.1);
    EXPECT_TRUE(capsule->shutterClosed()) << "closed for 0.11 s";
    advance(0.01);
    EXPECT_FALSE(capsule->shutterClosed());
    ASSERT_TRUE(waitForFeedback(1));
    EXPECT_EQ(capsule->screenshotFeedback(), CapsuleModel::Feedback::saved);
    ASSERT_EQ(recorder->screenshots().size(), 1u);
    EXPECT_EQ(capsule->screenshotThumbnail(), recorder->screenshots().back().filePath);

    // A second attempt 2 s later replaces the toast and restarts its 3 s.
    advance(2);
    capsule->captureScreenshot();
    advance(0.11);
    ASSERT_TRUE(waitForFeedback(2));
    advance(2.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(capsule->screenshotFeedback(), CapsuleModel::Feedback::saved) << "4.6 s after the first";
    EXPECT_EQ(capsule->screenshotThumbnail(), recorder->screenshots().back().filePath);
    advance(0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(capsule->screenshotFeedback(), CapsuleModel::Feedback::none) << "3 s after the second";
    EXPECT_TRUE(capsule->screenshotThumbnail().isEmpty());
}

TEST_F(CapsuleModelTest, ARefusedScreenshotShowsTheFailureWithoutAPreview) {
    // Not recording: the recorder refuses.
    auto attempt = capsule->capturingScreenshot();
    advance(0.11);
    ASSERT_TRUE(waitForFeedback(1));
    EXPECT_EQ(capsule->screenshotFeedback(), CapsuleModel::Feedback::failed);
    EXPECT_TRUE(capsule->screenshotThumbnail().isEmpty());
    advance(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(capsule->screenshotFeedback(), CapsuleModel::Feedback::none);
}

}  // namespace
}  // namespace velto::ui::live
