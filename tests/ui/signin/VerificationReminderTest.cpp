// The e-mail verification reminder: the resend cooldown and its label, the code rule, and the
// verification run against its time limit, on fake time; then the real account store over the
// fake service.
#include "ui/signin/VerificationReminderModel.h"
#include "ui/signin/VerificationReminderHost.h"

#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "api/APIError.h"
#include "core/Preferences.h"
#include "core/AppStrings.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/RecordingAnalyticsClient.h"
#include "fakes/FakeVeltoService.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::signin;
using namespace std::chrono_literals;

namespace {

// An account whose answers take fake time and follow the script.
class TimedVerification final : public EmailVerificationPort {
public:
    explicit TimedVerification(test::FakeClock& clock) : clock_(clock) {}
    std::chrono::milliseconds verifyTakes{0}, reloadTakes{0}, resendTakes{0};
    std::optional<int> cooldown;  // the next resend is refused with that many seconds
    bool resendOffline = false;
    bool refuseCode = false;
    int verifyCalls = 0, resendCalls = 0, reloads = 0, reloadsFinished = 0;

    QCoro::Task<void> resendVerificationEmail() override {
        ++resendCalls;
        if (resendTakes.count() > 0) {
            auto sleep = clock_.sleep(resendTakes);
            co_await sleep;
        }
        if (resendOffline) throw api::APIError::offline();
        if (cooldown) throw api::VerificationCooldown(*cooldown, api::APIError::server(429));
        co_return;
    }
    QCoro::Task<void> verifyEmail(QString) override {
        ++verifyCalls;
        if (verifyTakes.count() > 0) {
            auto sleep = clock_.sleep(verifyTakes);
            co_await sleep;
        }
        if (refuseCode) throw api::APIError::server(422, QStringLiteral("That code is not right"));
    }
    QCoro::Task<void> reloadAccount() override {
        ++reloads;
        if (reloadTakes.count() > 0) {
            auto sleep = clock_.sleep(reloadTakes);
            co_await sleep;
        }
        ++reloadsFinished;
    }

private:
    test::FakeClock& clock_;
};

class VerificationReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        diagnostics::analytics::setEnvironment({events, [](const char* name) -> std::optional<QString> {
                                       if (QLatin1String(name) == QLatin1String(diagnostics::analytics::kAnalyticsKeySetting))
                                           return QStringLiteral("key");
                                       return std::nullopt;
                                   }});
        diagnostics::analytics::configureAnalytics();
        events->calls.clear();
    }
    void TearDown() override { diagnostics::analytics::setEnvironment({}); }

    std::unique_ptr<VerificationReminderModel> make(const QString& email = QStringLiteral("ada@example.com")) {
        return std::make_unique<VerificationReminderModel>(email, port, preferences, &clock);
    }
    // The one verification event sent, as (outcome, seconds).
    std::pair<std::string, double> submission() {
        std::vector<diagnostics::analytics::RecordingAnalyticsClient::Call> found;
        for (const auto& c : events->calls)
            if (c.kind == QLatin1String("capture") && c.name == QLatin1String("email_verification_submitted")) found.push_back(c);
        EXPECT_EQ(found.size(), 1u);
        if (found.empty()) return {};
        return {found.front().properties.value("outcome", ""), found.front().properties.value("seconds", -1.0)};
    }
    void flush() { QCoreApplication::processEvents(); }

    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0), Qt::UTC)};
    Preferences preferences;
    std::shared_ptr<TimedVerification> port = std::make_shared<TimedVerification>(clock);
    std::shared_ptr<diagnostics::analytics::RecordingAnalyticsClient> events = std::make_shared<diagnostics::analytics::RecordingAnalyticsClient>();
};

}  // namespace

TEST(VerificationCodeRule, KeepsTheFirstSixAsciiDigits) {
    const struct {
        QString typed, kept;
    } cases[] = {
        {QStringLiteral("12 34-56"), QStringLiteral("123456")},
        {QStringLiteral("1234567"), QStringLiteral("123456")},  // a seventh digit typed at the end
        {QStringLiteral("1293456"), QStringLiteral("129345")},  // typed in the middle: the last falls off
        {QStringLiteral("12a"), QStringLiteral("12")},
        {QString::fromUtf8("\u0661\u0662\uFF13\uFF144"), QStringLiteral("4")},  // Arabic-Indic, full-width
        {QStringLiteral("\n1\t2\r"), QStringLiteral("12")},
    };
    for (const auto& c : cases) EXPECT_EQ(verificationCodeDigits(c.typed), c.kept) << qPrintable(c.typed);
}

TEST(VerificationCodeRule, SecondsRoundToTenthsAwayFromZero) {
    EXPECT_DOUBLE_EQ(tenthsOfSeconds(4.25), 4.3);
    EXPECT_DOUBLE_EQ(tenthsOfSeconds(0.04), 0.0);
    EXPECT_DOUBLE_EQ(tenthsOfSeconds(-2.0), 0.0);
    EXPECT_DOUBLE_EQ(tenthsOfSeconds(19.96), 20.0);
}

TEST_F(VerificationReminderTest, AResendCountsTwoMinutesDownAndSurvivesARestart) {
    auto model = make();
    EXPECT_EQ(model->resendLabel(), strings::text("mac.account.verify.resend"));
    EXPECT_EQ(model->cardMessage(), AppStrings::accountVerifySent(QStringLiteral("ada@example.com")));
    model->resendCode();
    flush();
    EXPECT_TRUE(model->sent());
    EXPECT_FALSE(model->sending());
    EXPECT_EQ(model->cooldownRemaining(), 120);
    EXPECT_FALSE(model->canResend());
    EXPECT_EQ(model->resendLabel(), AppStrings::accountVerifyCooldown(120));
    EXPECT_EQ(model->cardMessage(), AppStrings::accountVerifySentAgain(QStringLiteral("ada@example.com")));
    EXPECT_EQ(model->footerText(), AppStrings::accountVerifySentAgain(QStringLiteral("ada@example.com")));

    clock.advance(119500ms);  // 10:01:59.5: half a second left shows as 1
    EXPECT_EQ(model->cooldownRemaining(), 1);
    model->resendCode();  // still cooling down: nothing sent
    EXPECT_EQ(port->resendCalls, 1);

    auto restarted = make();  // a new model over the same preferences
    EXPECT_EQ(restarted->cooldownRemaining(), 1);
    EXPECT_FALSE(restarted->sent());
    clock.advance(500ms);  // 10:02:00
    EXPECT_EQ(restarted->cooldownRemaining(), 0);
    EXPECT_TRUE(restarted->canResend());
}

TEST_F(VerificationReminderTest, ACooldownBelongsToItsAddress) {
    preferences.setValue(VerificationReminderModel::kAddressKey, "someone@else.com");
    preferences.setValue(VerificationReminderModel::kDeadlineKey, 1e12);
    auto model = make();
    EXPECT_EQ(model->cooldownRemaining(), 0);
    EXPECT_TRUE(model->canResend());
    EXPECT_EQ(model->resendLabel(), strings::text("mac.account.verify.resend"));
}

TEST_F(VerificationReminderTest, ARefusedResendCountsTheServicesSecondsWithoutAMessage) {
    port->cooldown = 30;
    auto model = make();
    model->resendCode();
    flush();
    EXPECT_FALSE(model->sent());
    EXPECT_TRUE(model->resendError().isEmpty());
    EXPECT_EQ(model->cooldownRemaining(), 30);
    EXPECT_EQ(model->cardMessage(), AppStrings::accountVerifySent(QStringLiteral("ada@example.com")));
}

TEST_F(VerificationReminderTest, AFailedResendShowsItsErrorOnTheCardAndInTheSheet) {
    port->resendOffline = true;
    auto model = make();
    model->resendCode();
    flush();
    EXPECT_EQ(model->resendError(), api::APIError::offline().localizedDescription());
    EXPECT_TRUE(model->cardMessageIsError());
    EXPECT_EQ(model->cardMessage(), model->resendError());
    EXPECT_EQ(model->sheetError(), model->resendError());
    EXPECT_EQ(model->cooldownRemaining(), 0);  // nothing was sent: no cooldown
    model->submitCode();                        // five digits or none: the verification error wins the sheet
    EXPECT_EQ(model->sheetError(), strings::text("mac.account.verify.invalid_length"));
}

TEST_F(VerificationReminderTest, AnUnreadableOrFarDeadlineCountsAsOneDay) {
    preferences.setValue(VerificationReminderModel::kAddressKey, "ada@example.com");
    for (const nlohmann::json& stored : {nlohmann::json("soon"), nlohmann::json(1e300)}) {
        preferences.setValue(VerificationReminderModel::kDeadlineKey, stored);
        auto model = make();
        EXPECT_EQ(model->cooldownRemaining(), VerificationReminderModel::kLongestCooldownSeconds) << stored.dump();
        EXPECT_FALSE(model->resendLabel().isEmpty());
    }
    port->cooldown = std::numeric_limits<int>::max();  // an enormous refusal is held to one day
    preferences.remove(VerificationReminderModel::kDeadlineKey);
    auto model = make();
    model->resendCode();
    flush();
    clock.advance(1s);
    EXPECT_EQ(model->cooldownRemaining(), VerificationReminderModel::kLongestCooldownSeconds - 1);
}

TEST_F(VerificationReminderTest, EditsKeepSixDigitsAndClearTheError) {
    auto model = make();
    model->setCode(QStringLiteral("12345"));
    model->submitCode();  // Return with five digits
    EXPECT_EQ(model->verificationError(), strings::text("mac.account.verify.invalid_length"));
    EXPECT_EQ(port->verifyCalls, 0);
    EXPECT_FALSE(model->canSubmit());
    model->setCode(QStringLiteral("12345x6"));
    EXPECT_EQ(model->code(), QStringLiteral("123456"));
    EXPECT_TRUE(model->verificationError().isEmpty());
    EXPECT_TRUE(model->canSubmit());
}

TEST_F(VerificationReminderTest, ReturnDuringAResendOnlyLogsTheFlagsAsWords) {
    port->resendTakes = 2s;
    auto model = make();
    model->openSheet();
    model->setCode(QStringLiteral("123456"));
    model->resendCode();
    ASSERT_TRUE(model->sending());
    test::LogCapture log;
    model->submitCode();
    EXPECT_TRUE(log.contains(QStringLiteral("verify ignored: verifying false, sending true"))) << log.all().toStdString();
    EXPECT_EQ(port->verifyCalls, 0);
    clock.advance(2s);
    EXPECT_FALSE(model->sending());
}

TEST_F(VerificationReminderTest, AnAcceptedCodeReportsTheTenthsAndHidesTheReminder) {
    port->verifyTakes = 4250ms;
    auto model = make();
    model->openSheet();
    EXPECT_TRUE(model->codeFocused());
    model->setCode(QStringLiteral("123456"));
    test::LogCapture log;
    model->submitCode();
    EXPECT_TRUE(model->verifying());
    EXPECT_FALSE(model->canResend());
    model->resendCode();  // nothing while verifying
    EXPECT_EQ(port->resendCalls, 0);
    model->submitCode();  // a second press only logs
    EXPECT_TRUE(log.contains(QStringLiteral("verify ignored: verifying true, sending false"))) << log.all().toStdString();
    EXPECT_EQ(port->verifyCalls, 1);

    clock.advance(4250ms);
    EXPECT_TRUE(model->verified());
    EXPECT_FALSE(model->showingCode());
    EXPECT_FALSE(model->verifying());
    EXPECT_EQ(port->reloadsFinished, 1);
    const auto [outcome, seconds] = submission();
    EXPECT_EQ(outcome, "verified");
    EXPECT_DOUBLE_EQ(seconds, 4.3);
    EXPECT_TRUE(log.contains(QStringLiteral("verify: server accepted after 4.2 s")) ||
                log.contains(QStringLiteral("verify: server accepted after 4.3 s")));
}

TEST_F(VerificationReminderTest, NoAnswerWithinTwentySecondsTimesOutAndDropsTheLateAnswer) {
    port->verifyTakes = 30s;
    auto model = make();
    model->openSheet();
    model->setCodeFocused(false);
    model->setCode(QStringLiteral("123456"));
    model->submitCode();
    clock.advance(20s);
    EXPECT_FALSE(model->verifying());
    EXPECT_EQ(model->verificationError(), strings::text("mac.account.verify.timed_out"));
    EXPECT_TRUE(model->codeFocused());
    EXPECT_EQ(model->code(), QStringLiteral("123456"));  // kept for another try
    EXPECT_EQ(submission(), (std::pair<std::string, double>{"timed_out", 20.0}));

    clock.advance(10s);  // the late acceptance changes nothing
    EXPECT_FALSE(model->verified());
    EXPECT_EQ(port->reloads, 0);
    EXPECT_EQ(model->verificationError(), strings::text("mac.account.verify.timed_out"));
}

// Once the service accepted the code it is used up: a slow reload must not turn that into a time-out.
TEST_F(VerificationReminderTest, AnAcceptedCodeWithASlowReloadEndsDone) {
    port->verifyTakes = 2s;
    port->reloadTakes = 25s;
    auto model = make();
    model->setCode(QStringLiteral("123456"));
    model->submitCode();
    clock.advance(2s);
    EXPECT_TRUE(model->verified());
    clock.advance(20s);  // the time limit passes while the reload runs
    EXPECT_TRUE(model->verified());
    EXPECT_TRUE(model->verificationError().isEmpty());
    EXPECT_EQ(port->reloadsFinished, 0);
    clock.advance(5s);
    EXPECT_EQ(port->reloadsFinished, 1);  // the reload ran to its end
    EXPECT_EQ(submission(), (std::pair<std::string, double>{"verified", 2.0}));
}

TEST_F(VerificationReminderTest, ARefusedCodeShowsTheServicesMessageAndKeepsTheCode) {
    port->refuseCode = true;
    port->verifyTakes = 1s;
    auto model = make();
    model->openSheet();
    model->setCode(QStringLiteral("654321"));
    model->submitCode();
    model->closeSheet();  // closing the sheet lets the run finish
    clock.advance(1s);
    EXPECT_FALSE(model->verifying());
    EXPECT_EQ(model->verificationError(), api::APIError::server(422, QStringLiteral("That code is not right")).localizedDescription());
    EXPECT_EQ(model->code(), QStringLiteral("654321"));
    EXPECT_EQ(submission().first, "failed");
    model->openSheet();  // reopened: the message and the code are still there
    EXPECT_EQ(model->sheetError(), model->verificationError());
}

TEST_F(VerificationReminderTest, TheBodyHighlightsTheFirstOccurrenceOfTheAddressOnly) {
    auto model = make();
    EXPECT_EQ(model->bodyBefore() + model->bodyAddress() + model->bodyAfter(),
              AppStrings::accountVerifyModalBody(QStringLiteral("ada@example.com")));
    EXPECT_EQ(model->bodyAddress(), QStringLiteral("ada@example.com"));
    auto nobody = make(QString());
    EXPECT_TRUE(nobody->bodyAddress().isEmpty());
}

// The account store over the fake service: a second resend inside the window is refused with the
// service's seconds, and the e-mailed code verifies the address.
TEST(VerificationReminderOverTheService, ResendsAndVerifiesThroughTheAccountStore) {
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    const QString user = service.addUser(QStringLiteral("new@example.com"), QStringLiteral("pw")).id;
    auto tokens = std::make_shared<api::InMemoryTokenStore>();
    api::VeltoClient client(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                            std::make_shared<api::InMemoryDeviceKeyStore>(), QStringLiteral("en"));
    accounts::ClientAccountService accountService(client);
    Preferences defaults, device;
    accounts::AccountStore store(accountService, std::make_shared<accounts::MemoryParkedAccountStore>(), &defaults);
    test::waitOrThrow(store.signIn(QStringLiteral("new@example.com"), QStringLiteral("pw")));
    ASSERT_TRUE(store.isSignedIn());

    VerificationReminderHost host(store, device);
    ASSERT_NE(host.reminder(), nullptr);  // the signed-in address is not verified yet
    VerificationReminderModel& model = *host.reminder();
    EXPECT_EQ(model.email(), QStringLiteral("new@example.com"));
    model.resendCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.sending(); }, 10000));
    EXPECT_TRUE(model.sent());
    const QString code = service.lastCode(QStringLiteral("verify:") + user);
    ASSERT_EQ(code.size(), 6);

    device.remove(VerificationReminderModel::kDeadlineKey);  // past the local cooldown, not the service's
    model.resendCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.sending(); }, 10000));
    EXPECT_TRUE(model.resendError().isEmpty());
    EXPECT_GT(model.cooldownRemaining(), 1);  // the service's "retry_after_seconds"
    EXPECT_LE(model.cooldownRemaining(), 120);

    QPointer<VerificationReminderModel> shown(&model);
    model.setCode(code);
    model.submitCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || shown->verified(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.state() && !store.state()->user.needsEmailVerification(); }, 10000));
    EXPECT_EQ(host.reminder(), nullptr);  // the reload shows the address verified: the card goes
}
