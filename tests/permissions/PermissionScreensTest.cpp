// The review screen's and the settings rows' models over fake probes on fake time.
#include "permissions/views/PermissionReviewModel.h"
#include "permissions/views/SettingsPermissionsModel.h"

#include "core/Preferences.h"
#include "platform/system/FakePermissionProbes.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using velto::permissions::PermissionCenter;
using velto::permissions::views::PermissionReviewModel;
using velto::permissions::views::SettingsPermissionsModel;
using velto::platform::system::ProbeStatus;
using velto::ui::kit::VeltoPalette;
using Status = PermissionCenter::Status;
using Step = PermissionReviewModel::Step;

namespace {

class PermissionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        center = std::make_unique<PermissionCenter>(probes, defaults, clock);
        review.setCenter(center.get());
        review.setPalette(&light);
        rows.setCenter(center.get());
        rows.setPalette(&light);
    }
    void grantRequired() {
        probes.microphoneStatus = ProbeStatus::granted;
        probes.systemAudioStatus = ProbeStatus::granted;
        probes.accessibility = true;
        center->refreshPermissions();
    }

    velto::platform::system::FakePermissionProbes probes;
    velto::core::Preferences defaults;
    velto::test::FakeClock clock;
    VeltoPalette light{velto::ui::kit::Appearance::light};
    VeltoPalette dark{velto::ui::kit::Appearance::dark};
    std::unique_ptr<PermissionCenter> center;
    PermissionReviewModel review;
    SettingsPermissionsModel rows;
};

}  // namespace

TEST_F(PermissionScreensTest, NothingGrantedLeadsWithTheMicrophone) {
    EXPECT_EQ(review.currentStep(), Step::microphone);
    const auto cards = review.cardStates();
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_TRUE(cards[0].isActive);
    EXPECT_EQ(cards[0].look.opacity, 1.0);
    EXPECT_EQ(cards[0].look.shadow, PermissionReviewModel::ActiveShadow);
    EXPECT_EQ(cards[0].look.border, QColor("#D0D7EC"));
    EXPECT_EQ(cards[0].tile.tint, light.accentInk());
    EXPECT_EQ(cards[0].tile.top, QColor("#F5F8FF"));
    EXPECT_TRUE(cards[0].buttonProminent);
    EXPECT_EQ(cards[0].buttonKey, "mac.permissions.voice_action");
    for (int i : {1, 2}) {
        EXPECT_FALSE(cards[i].isActive) << i;
        EXPECT_EQ(cards[i].look.opacity, 0.48) << i;
        EXPECT_EQ(cards[i].look.hoverOpacity, 0.82) << i;
        EXPECT_FALSE(cards[i].buttonProminent) << i;
        EXPECT_TRUE(cards[i].showsButton) << i;
        EXPECT_EQ(cards[i].tile.tint, light.inkSecondary()) << i;
    }
    EXPECT_TRUE(cards[3].isOptional);
    EXPECT_FALSE(cards[3].isActive);
    EXPECT_FALSE(review.allRequiredReady());
    EXPECT_DOUBLE_EQ(review.continueOpacity(), 0.82);
}

TEST_F(PermissionScreensTest, StepsFollowTheGrantsAndTheScreenCardRisesOnceTheRestIsReady) {
    QSignalSpy changed(&review, &PermissionReviewModel::changed);
    probes.microphoneStatus = ProbeStatus::granted;
    center->refreshPermissions();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(review.currentStep(), Step::systemAudio);
    auto cards = review.cardStates();
    EXPECT_FALSE(cards[0].isActive);
    EXPECT_FALSE(cards[0].showsButton);
    EXPECT_EQ(cards[0].look.opacity, 0.74);
    EXPECT_EQ(cards[0].tile.tint, light.successInk());
    EXPECT_TRUE(cards[1].isActive);

    // A refused system audio: the denied badge and a prominent way to the settings.
    probes.systemAudioStatus = ProbeStatus::denied;
    center->refreshPermissions();
    cards = review.cardStates();
    EXPECT_TRUE(cards[1].showsDenied);
    EXPECT_EQ(cards[1].buttonKey, "common.open_settings");
    EXPECT_TRUE(cards[1].buttonProminent);
    EXPECT_TRUE(cards[1].showsButton);
    // … which this desktop has no pane for: nothing to press.
    probes.missingPanes << "Privacy_AudioCapture";
    EXPECT_FALSE(review.cardStates()[1].showsButton);

    grantRequired();
    cards = review.cardStates();
    EXPECT_EQ(review.currentStep(), Step::none);
    for (const auto& card : cards) EXPECT_FALSE(card.isActive);
    EXPECT_TRUE(review.allRequiredReady());
    EXPECT_DOUBLE_EQ(review.continueOpacity(), 1.0);
    EXPECT_EQ(cards[3].look.opacity, 0.92);
    EXPECT_EQ(cards[3].look.fill, light.surface());
    EXPECT_EQ(cards[3].look.shadow, PermissionReviewModel::SoftShadow);
    EXPECT_FALSE(cards[3].buttonProminent);
    EXPECT_TRUE(cards[3].showsButton);
}

TEST_F(PermissionScreensTest, LooksFollowTheAppearance) {
    review.setPalette(&dark);
    const auto cards = review.cardStates();
    EXPECT_EQ(cards[0].look.border, QColor("#3D4C73"));
    EXPECT_EQ(cards[0].tile.bottom, QColor("#202D47"));
    EXPECT_EQ(review.reviewCardFill(), QColor("#1B1E25"));
    review.setPalette(&light);
    EXPECT_EQ(review.reviewCardFill(), QColor("#F9F9F7"));
    const auto granted = PermissionReviewModel::tileLook(true, true, dark);  // granted wins over active
    EXPECT_EQ(granted.top, QColor("#243B2C"));
    EXPECT_EQ(granted.border, QColor("#2F523B"));
    const auto faded = PermissionReviewModel::cardLook(false, false, false, false, light);
    EXPECT_NEAR(faded.fill.alphaF(), light.surfaceSecondary().alphaF() * 0.65, 0.01);
}

TEST_F(PermissionScreensTest, TheAccessibilityCardAsksTheDesktopOnlyWhileItIsMissing) {
    probes.microphoneStatus = ProbeStatus::granted;
    probes.systemAudioStatus = ProbeStatus::granted;
    center->refreshPermissions();
    const auto card = review.cardStates()[2];
    EXPECT_TRUE(card.isActive);
    EXPECT_FALSE(card.showsDenied);
    EXPECT_EQ(card.buttonKey, "mac.permissions.speaker_action");

    review.request(2);
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_Accessibility"});
    EXPECT_TRUE(center->accessibilityGuide().isShowing());

    // Granted already: neither the pane nor the guide, only a refresh.
    center->accessibilityGuide().orderOut();
    probes.openedPanes.clear();
    probes.accessibility = true;
    review.request(2);
    EXPECT_TRUE(probes.openedPanes.isEmpty());
    EXPECT_FALSE(center->accessibilityGuide().isShowing());
    EXPECT_EQ(center->accessibility(), Status::granted);
}

TEST_F(PermissionScreensTest, CardButtonsRunTheirRequests) {
    review.request(0);
    EXPECT_EQ(probes.microphoneRequests, 1);
    review.request(1);
    EXPECT_EQ(probes.systemAudioRequests, 1);
    probes.screenCaptureAnswer = false;
    review.request(3);
    EXPECT_EQ(probes.screenCaptureRequests, 1);
    EXPECT_EQ(center->screenRecording(), Status::denied);
    review.request(7);  // no such card
    review.request(-1);
}

TEST_F(PermissionScreensTest, TheScreenPollsOnlyWhileItShows) {
    review.startPolling();
    EXPECT_TRUE(review.polling());
    EXPECT_TRUE(center->isPolling());
    probes.microphoneStatus = ProbeStatus::granted;
    clock.advance(1s);
    EXPECT_EQ(review.currentStep(), Step::systemAudio);

    review.stopPolling();
    EXPECT_FALSE(center->isPolling());
    probes.systemAudioStatus = ProbeStatus::granted;
    clock.advance(1s);
    clock.advance(1s);
    EXPECT_EQ(review.currentStep(), Step::systemAudio);
    EXPECT_EQ(clock.sleeperCount(), 0u);

    // A screen that goes while polling stops the poll.
    {
        PermissionReviewModel shown;
        shown.setCenter(center.get());
        shown.startPolling();
    }
    EXPECT_FALSE(center->isPolling());
}

TEST_F(PermissionScreensTest, RowsAndTheBadgeFollowTheStatuses) {
    probes.microphoneStatus = ProbeStatus::granted;
    center->refreshPermissions();
    EXPECT_EQ(rows.missingCount(), 2);
    EXPECT_EQ(rows.badgeSymbol(), "exclamationmark.triangle");
    EXPECT_EQ(rows.badgeInk(), light.warningInk());
    EXPECT_EQ(rows.badgeFill(), light.warningSoft());

    auto states = rows.rowStates();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0].control, SettingsPermissionsModel::AllowedChip);
    EXPECT_TRUE(states[0].showsManage);
    EXPECT_EQ(states[0].tileFill, light.successSoft());
    EXPECT_EQ(states[1].buttonKey, "mac.settings.permissions.allow");
    EXPECT_TRUE(states[1].primary);
    EXPECT_EQ(states[1].symbolColor, light.warningInk());
    EXPECT_EQ(states[3].symbolColor, light.inkSecondary());
    EXPECT_FALSE(states[3].primary);
    EXPECT_TRUE(states[3].isOptional);

    rows.manage(0);
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_Microphone"});
    probes.missingPanes << "Privacy_Microphone";
    EXPECT_FALSE(rows.rowStates()[0].showsManage) << "no pane to manage it in";

    grantRequired();
    EXPECT_EQ(rows.missingCount(), 0);
    EXPECT_EQ(rows.badgeSymbol(), "checkmark.circle.fill");
    EXPECT_EQ(rows.badgeInk(), light.successInk());
    // Screen recording refused stays neutral and optional, its button now the settings one.
    probes.screenCaptureAnswer = false;
    rows.request(3);
    states = rows.rowStates();
    EXPECT_EQ(states[3].control, SettingsPermissionsModel::OpenSettingsButton);
    EXPECT_EQ(states[3].buttonKey, "mac.settings.permissions.open_settings");
    EXPECT_EQ(states[3].tileFill, light.surfaceSecondary());
    EXPECT_EQ(rows.missingCount(), 0);
}

TEST_F(PermissionScreensTest, ADeniedMicrophoneRowOpensItsPaneAndAsksNothing) {
    probes.microphoneStatus = ProbeStatus::denied;
    center->refreshPermissions();
    const auto row = rows.rowStates()[0];
    EXPECT_EQ(row.control, SettingsPermissionsModel::OpenSettingsButton);
    EXPECT_EQ(row.buttonKey, "mac.settings.permissions.open_settings");
    rows.request(0);
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_Microphone"});
    EXPECT_EQ(probes.microphoneRequests, 0);
}

TEST_F(PermissionScreensTest, TheAccessibilityRowShowsTheGuideAndTheRefreshHidesIt) {
    rows.setRefreshing(true);
    EXPECT_TRUE(rows.refreshing());
    rows.request(2);
    EXPECT_EQ(probes.openedPanes, QStringList{"Privacy_Accessibility"});
    EXPECT_TRUE(center->accessibilityGuide().isShowing());

    probes.accessibility = true;  // the user turns it on
    clock.advance(1s);
    EXPECT_TRUE(center->accessibilityGuide().isShowing()) << "the refresh comes every 2 s";
    clock.advance(1s);
    EXPECT_FALSE(center->accessibilityGuide().isShowing());
    EXPECT_EQ(rows.rowStates()[2].control, SettingsPermissionsModel::AllowedChip);

    // Leaving the screen stops the refresh.
    rows.setRefreshing(false);
    probes.microphoneStatus = ProbeStatus::granted;
    clock.advance(2s);
    clock.advance(2s);
    EXPECT_EQ(center->microphone(), Status::notAsked);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}
