#include "permissions/PermissionCenter.h"

#include "core/Preferences.h"
#include "platform/system/FakePermissionProbes.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;
using velto::permissions::PermissionCenter;
using Status = PermissionCenter::Status;
using velto::platform::system::ProbeStatus;

namespace {

class PermissionCenterTest : public ::testing::Test {
protected:
    std::unique_ptr<PermissionCenter> make() { return std::make_unique<PermissionCenter>(probes, defaults, clock); }

    velto::platform::system::FakePermissionProbes probes;
    velto::core::Preferences defaults;  // in memory
    velto::test::FakeClock clock;
};

// A system prompt that stays open until the test answers it.
struct Prompt {
    bool open = false;
    QTimer timer;
    QCoro::Task<> wait() {
        open = true;
        timer.setSingleShot(true);
        timer.start(std::chrono::hours(1));
        co_await timer;
        open = false;
    }
    void answer() { timer.start(0); }
};

}  // namespace

TEST_F(PermissionCenterTest, RefreshReadsEachStatus) {
    struct Case {
        ProbeStatus microphone, systemAudio;
        bool accessibility, screen;
        Status expectMicrophone, expectSystemAudio, expectAccessibility, expectScreen;
        bool essentials;
    };
    const std::vector<Case> cases = {
        {ProbeStatus::granted, ProbeStatus::granted, true, false, Status::granted, Status::granted, Status::granted,
         Status::notAsked, true},
        {ProbeStatus::denied, ProbeStatus::granted, true, true, Status::denied, Status::granted, Status::granted,
         Status::granted, false},
        {ProbeStatus::granted, ProbeStatus::notAsked, false, true, Status::granted, Status::notAsked, Status::notAsked,
         Status::granted, false},
        {ProbeStatus::granted, ProbeStatus::denied, true, false, Status::granted, Status::denied, Status::granted,
         Status::notAsked, false},
    };
    for (const auto& c : cases) {
        probes.microphoneStatus = c.microphone;
        probes.systemAudioStatus = c.systemAudio;
        probes.accessibility = c.accessibility;
        probes.screenCapture = c.screen;
        auto center = make();  // construction refreshes once
        EXPECT_EQ(center->microphone(), c.expectMicrophone);
        EXPECT_EQ(center->systemAudio(), c.expectSystemAudio);
        EXPECT_EQ(center->accessibility(), c.expectAccessibility);
        EXPECT_EQ(center->screenRecording(), c.expectScreen);
        EXPECT_EQ(center->essentialsGranted(), c.essentials);
    }
}

TEST_F(PermissionCenterTest, ObserversHearOnlyRealChanges) {
    auto center = make();
    QSignalSpy microphone(center.get(), &PermissionCenter::microphoneChanged);
    QSignalSpy essentials(center.get(), &PermissionCenter::essentialsGrantedChanged);
    center->refreshPermissions();
    center->refreshPermissions();
    EXPECT_EQ(microphone.count(), 0);

    probes.microphoneStatus = ProbeStatus::granted;
    probes.systemAudioStatus = ProbeStatus::granted;
    center->refreshPermissions();
    center->refreshPermissions();
    EXPECT_EQ(microphone.count(), 1);
    EXPECT_EQ(essentials.count(), 0);
    probes.accessibility = true;
    center->refreshPermissions();
    EXPECT_EQ(essentials.count(), 1);
    EXPECT_TRUE(center->essentialsGranted());
}

TEST_F(PermissionCenterTest, RefusedScreenRecordingStaysDeniedUntilARestart) {
    auto center = make();
    probes.screenCaptureAnswer = false;
    center->requestScreenRecording();
    EXPECT_EQ(center->screenRecording(), Status::denied);
    center->refreshPermissions();
    EXPECT_EQ(center->screenRecording(), Status::denied);
    center->requestScreenRecording();  // denied: the settings pane instead of another request
    EXPECT_EQ(probes.screenCaptureRequests, 1);
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_ScreenCapture"});

    auto restarted = make();
    EXPECT_EQ(restarted->screenRecording(), Status::notAsked);

    probes.screenCapture = true;
    center->refreshPermissions();
    EXPECT_EQ(center->screenRecording(), Status::granted);
}

TEST_F(PermissionCenterTest, ScreenRecordingRequestTheDesktopCannotAskLeavesTheStatus) {
    auto center = make();
    probes.screenCaptureAnswer = std::nullopt;  // the portal asks only at capture time
    center->requestScreenRecording();
    EXPECT_EQ(center->screenRecording(), Status::notAsked);
    EXPECT_EQ(probes.screenCaptureRequests, 1);
}

TEST_F(PermissionCenterTest, MicrophoneRequestRunsOnePromptAtATime) {
    Prompt prompt;
    probes.onMicrophoneRequest = [&] { return prompt.wait(); };
    auto center = make();
    auto first = center->requestMicrophone();
    EXPECT_TRUE(center->requestingMicrophone());
    auto second = center->requestMicrophone();
    EXPECT_TRUE(second.isReady());  // returned at once
    EXPECT_EQ(probes.microphoneRequests, 1);

    probes.microphoneStatus = ProbeStatus::granted;
    EXPECT_TRUE(prompt.open);
    prompt.answer();
    QCoro::waitFor(first);
    EXPECT_FALSE(center->requestingMicrophone());
    EXPECT_EQ(center->microphone(), Status::granted);  // re-read after the prompt
}

TEST_F(PermissionCenterTest, DeniedRequestsOpenTheirPane) {
    probes.microphoneStatus = ProbeStatus::denied;
    probes.systemAudioStatus = ProbeStatus::denied;
    auto center = make();
    QCoro::waitFor(center->requestMicrophone());
    QCoro::waitFor(center->requestSystemAudio());
    EXPECT_EQ(probes.microphoneRequests, 0);
    EXPECT_EQ(probes.systemAudioRequests, 0);
    EXPECT_EQ(probes.openedPanes, QStringList({"Privacy_Microphone", "Privacy_AudioCapture"}));

    probes.microphoneStatus = ProbeStatus::granted;
    QCoro::waitFor(center->requestMicrophone());
    EXPECT_EQ(probes.openedPanes.size(), 2);  // granted: nothing to do
}

TEST_F(PermissionCenterTest, AccessibilityFlowAndTheGuide) {
    auto center = make();
    QSignalSpy orderedOut(&center->accessibilityGuide(), &velto::permissions::AccessibilityGuide::orderedOut);
    center->requestAccessibility();
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_Accessibility"});
    EXPECT_TRUE(center->accessibilityGuide().isShowing());
    EXPECT_EQ(orderedOut.count(), 0);

    probes.accessibility = true;
    center->refreshPermissions();
    EXPECT_FALSE(center->accessibilityGuide().isShowing());
    center->refreshPermissions();  // ordered out on every refresh that sees the permission
    EXPECT_EQ(orderedOut.count(), 2);
    center->requestAccessibility();
    EXPECT_EQ(probes.openedPanes.size(), 1);
}

TEST_F(PermissionCenterTest, ReviewFlagPersistsOnlyThroughCompleteReview) {
    {
        auto center = make();
        EXPECT_FALSE(center->hasCompletedReview());
        center->setHasCompletedReview(true);
    }
    EXPECT_FALSE(make()->hasCompletedReview());
    {
        auto center = make();
        center->setReviewRequested(true);
        center->completeReview();
        EXPECT_FALSE(center->reviewRequested());
        EXPECT_TRUE(center->hasCompletedReview());
    }
    EXPECT_TRUE(make()->hasCompletedReview());
    EXPECT_EQ(defaults.boolValue(PermissionCenter::completedReviewKey), true);
}

TEST_F(PermissionCenterTest, PollingRefreshesEverySecondWithOneTask) {
    auto center = make();
    center->startPolling();
    const auto first = center->poller();
    center->startPolling();
    const auto second = center->poller();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(second->isCancelled());
    EXPECT_EQ(clock.sleeperCount(), 2u);  // the first loop ends at its next check

    probes.microphoneStatus = ProbeStatus::granted;
    clock.advance(1s);
    EXPECT_EQ(center->microphone(), Status::granted);
    EXPECT_EQ(clock.sleeperCount(), 1u);

    center->stopPolling();
    EXPECT_FALSE(center->isPolling());
    probes.microphoneStatus = ProbeStatus::denied;
    clock.advance(1s);
    EXPECT_EQ(center->microphone(), Status::granted);  // no refresh after the cancel
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(PermissionCenterTest, PollOutlivingTheCentreOnlyStopsRefreshing) {
    auto center = make();
    center->startPolling();
    auto task = center->poller();
    center->setPoller(nullptr);  // the owner forgot to cancel
    center.reset();
    clock.advance(1s);
    clock.advance(1s);
    SUCCEED();
}

TEST_F(PermissionCenterTest, PreflightOfSystemAudioUsesTheProbes) {
    probes.systemAudioStatus = ProbeStatus::granted;
    EXPECT_EQ(velto::permissions::preflightSystemAudioAccess(probes), Status::granted);
    velto::platform::system::PermissionProbes::setShared(&probes);
    probes.systemAudioStatus = ProbeStatus::denied;
    EXPECT_EQ(velto::permissions::preflightSystemAudioAccess(), Status::denied);
    velto::platform::system::PermissionProbes::setShared(nullptr);
}
