// What the panel's Ask surface shows in each mode and policy state, the assist button's forms,
// and the confirmation that starts one move to the service at a time.
#include "recorder/InMeetingFixture.h"

#include "core/Strings.h"
#include "ui/live/AskSurfaceModel.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <gtest/gtest.h>

namespace velto::ui::live {
namespace {

using recorder::testing::InMeetingTest;
using recorder::testing::spinUntil;
using accounts::model::PolicyState;

QString t(const char* key) { return core::strings::text(key); }

TEST(AskSurfaceTest, ContentByModePolicyAndService) {
    const QString policyText = QStringLiteral("Your admin turned Ask off");
    const QString problem = QStringLiteral("The assistant is busy");
    auto cloud = [](bool canRecord, bool hasId) {
        AskInputs in;
        in.hasLiveMeeting = true;
        in.cloud = true;
        in.canRecordAudio = canRecord;
        in.hasServiceId = hasId;
        return in;
    };
    struct Case {
        const char* name;
        AskInputs in;
        AskContent content;
        QString text;
    };
    AskInputs voiceNote;  // a voice note has no live meeting
    voiceNote.cloud = true;
    voiceNote.canRecordAudio = true;
    auto blocked = cloud(true, true);
    blocked.askBlocked = policyText;
    auto waitingWithProblem = cloud(false, false);
    waitingWithProblem.assistProblem = problem;
    auto refusedWithProblem = cloud(false, true);
    refusedWithProblem.assistProblem = problem;
    const Case cases[] = {
        {"no meeting", voiceNote, AskContent::noMeeting, t("mac.panel.ask.no_meeting")},
        {"cloud, Ask blocked, known to the service", blocked, AskContent::message, policyText},
        {"cloud, waiting for the service", cloud(false, false), AskContent::message, t("mac.panel.ask.connecting")},
        {"cloud, waiting, with a problem", waitingWithProblem, AskContent::message, problem},
        {"cloud, known, may not record", cloud(false, true), AskContent::message, t("mac.panel.ask.not_allowed")},
        {"cloud, known, may not record, with a problem", refusedWithProblem, AskContent::message, problem},
        {"cloud, ready", cloud(true, true), AskContent::askSection, QString()},
    };
    for (const auto& c : cases) {
        const auto s = askSurface(c.in);
        EXPECT_EQ(s.content, c.content) << c.name;
        EXPECT_EQ(s.text, c.text) << c.name;
        EXPECT_FALSE(s.showsAssistButton) << c.name;
    }
    EXPECT_NE(t("mac.panel.ask.not_allowed"), "mac.panel.ask.not_allowed");

    AskInputs local;
    local.hasLiveMeeting = true;
    auto s = askSurface(local);
    EXPECT_EQ(s.content, AskContent::local);
    EXPECT_EQ(s.text, t("mac.panel.ask.local_meeting"));
    EXPECT_TRUE(s.showsAssistButton);
    EXPECT_FALSE(s.problem);

    local.liveAssistBlocked = policyText;
    local.assistProblem = problem;
    s = askSurface(local);
    EXPECT_EQ(s.content, AskContent::local);
    EXPECT_EQ(s.text, policyText);
    EXPECT_FALSE(s.showsAssistButton) << "no button under the policy's message";
    EXPECT_EQ(s.problem, problem);
}

PolicyState liveAssistOff(std::optional<QString> message) {
    accounts::model::PolicyFeatures features;
    for (auto* f : {&features.ask, &features.notes, &features.cloudMeetings, &features.sending})
        *f = accounts::model::PolicyFeature::availableFeature();
    features.liveAssist = {false, QStringLiteral("unsupported"), std::move(message), std::nullopt};
    return PolicyState::stale(accounts::model::OrganizationPolicy::limitedTo(features));
}

TEST(AssistButtonTest, FormsByModeAndPolicy) {
    const QString message = QStringLiteral("Live assist is off for your team");
    auto b = assistButton(false, PolicyState::unknown(), std::nullopt);
    EXPECT_EQ(b.form, AssistForm::turnOn) << "a policy never fetched blocks nothing";
    EXPECT_EQ(b.title, t("mac.panel.assist.turn_on"));
    EXPECT_EQ(b.tooltip, t("mac.panel.assist.turn_on_help"));

    b = assistButton(false, liveAssistOff(message), message);
    EXPECT_EQ(b.form, AssistForm::offInWorkspace);
    EXPECT_EQ(b.title, t("mac.panel.assist.off_in_workspace"));
    EXPECT_EQ(b.tooltip, message);

    b = assistButton(false, liveAssistOff(std::nullopt), std::nullopt);
    EXPECT_EQ(b.form, AssistForm::offInWorkspace);
    EXPECT_EQ(b.tooltip, t("mac.panel.assist.off_in_workspace_help"));

    b = assistButton(true, liveAssistOff(message), message);
    EXPECT_EQ(b.form, AssistForm::on) << "a cloud meeting shows on whatever the policy says";
    EXPECT_EQ(b.title, t("mac.panel.assist.on"));
}

class AskSurfaceModelTest : public InMeetingTest {
protected:
    std::unique_ptr<MeetingWorkspaceModel> workspace;
    std::unique_ptr<AskSurfaceModel> ask;

    void SetUp() override {
        InMeetingTest::SetUp();
        workspace = std::make_unique<MeetingWorkspaceModel>(*recorder, [] {});
        ask = std::make_unique<AskSurfaceModel>();
        ask->setWorkspace(workspace.get());
    }
    void TearDown() override {
        ask.reset();
        workspace.reset();
        InMeetingTest::TearDown();
    }
};

TEST_F(AskSurfaceModelTest, AVoiceNoteHasNoMeetingToAskAbout) {
    EXPECT_EQ(ask->surface().content, AskContent::noMeeting);
    start(QStringLiteral("Memo"), recorder::RecordingKind::voiceNote);
    EXPECT_EQ(ask->surface().content, AskContent::noMeeting);
    EXPECT_EQ(ask->text(), t("mac.panel.ask.no_meeting"));
}

TEST_F(AskSurfaceModelTest, CancellingCallsNothingAndConfirmingTwiceMovesOnce) {
    start();
    ASSERT_EQ(ask->surface().content, AskContent::local);
    ASSERT_EQ(ask->button().form, AssistForm::turnOn);
    ask->requestTurnOn();
    EXPECT_TRUE(ask->confirming());
    ask->cancelTurnOn();
    EXPECT_FALSE(ask->confirming());
    EXPECT_TRUE(service->requests.empty()) << "cancelling calls nothing";

    service->createDelayMs = 50;
    ask->requestTurnOn();
    ask->confirmTurnOn();
    EXPECT_TRUE(ask->turningOn());
    ask->requestTurnOn();
    EXPECT_FALSE(ask->confirming()) << "no second dialog while the move runs";
    ask->confirmTurnOn();
    ASSERT_TRUE(spinUntil([&] { return !ask->turningOn(); }, 5000));
    EXPECT_EQ(service->requests.size(), 1u);
    EXPECT_TRUE(recorder->isCloud());
    EXPECT_EQ(ask->button().form, AssistForm::on);
    EXPECT_EQ(ask->surface().content, AskContent::askSection) << "the account may record meetings";
}

}  // namespace
}  // namespace velto::ui::live
