// The follow-up screens' models against the fake service: the e-mail code sign-in, the second
// step, the single-sign-on form and the single-sign-on sheet with its quiet time.
#include "SignInFixture.h"
#include "core/Strings.h"
#include "support/FakeClock.h"
#include "ui/signin/FollowUpScreens.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::signin;

namespace {
class FollowUpScreensTest : public test::SignInFixture {
protected:
    std::vector<api::TwoStepSignInRequired> twoSteps;
    int cancels = 0;
    std::vector<std::pair<QString, QString>> singleSignOns;
    std::vector<std::optional<QString>> twoStepCancels;

    std::unique_ptr<EmailCodeSignInModel> emailCode(const QString& initial) {
        auto model = std::make_unique<EmailCodeSignInModel>(
            store.get(), initial,
            EmailCodeSignInModel::Callbacks{[this](api::TwoStepSignInRequired pending) { twoSteps.push_back(pending); },
                                            [this] { ++cancels; },
                                            [this](QString email, QString message) { singleSignOns.emplace_back(email, message); }},
            analytics);
        model->appeared();
        return model;
    }
    std::unique_ptr<TwoStepSignInModel> twoStep(api::TwoStepSignInRequired pending) {
        return std::make_unique<TwoStepSignInModel>(
            store.get(), std::move(pending),
            TwoStepSignInModel::Callbacks{[this](std::optional<QString> message) { twoStepCancels.push_back(message); }});
    }
    // A pending second step of Ada's, as the password sign-in answers it.
    api::TwoStepSignInRequired pendingStep(bool passkey = false) {
        service.userById(ada)->twoStep = true;
        service.userById(ada)->passkeyAvailable = passkey;
        try {
            signInAda();
        } catch (const api::TwoStepSignInRequired& required) {
            return required;
        }
        ADD_FAILURE() << "no second step";
        return {QString(), false};
    }
};
}  // namespace

TEST_F(FollowUpScreensTest, AnEmailCodeGoesToTheTrimmedAddressAndSixDigitsVerifyAtOnce) {
    auto model = emailCode(QStringLiteral(" ada@example.com\t"));
    EXPECT_EQ(model->email(), QStringLiteral(" ada@example.com\t"));  // shown as the form had it
    model->submit();
    EXPECT_TRUE(model->working());
    model->submit();  // Return while it runs
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(count("POST", QStringLiteral("auth/magic-auth/send")), 1);
    EXPECT_EQ(body(QStringLiteral("auth/magic-auth/send")), R"({"email":"ada@example.com"})");
    EXPECT_EQ(model->sentTo(), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(model->notice().isEmpty());  // the first send names the address in the subtitle

    slow("POST", QStringLiteral("auth/magic-auth/verify"));
    model->setCode(service.lastCode(QStringLiteral("ada@example.com")));
    EXPECT_TRUE(model->working());
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(count("POST", QStringLiteral("auth/magic-auth/verify")), 1);
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(events, (std::vector<Event>{{Method::emailCode, std::nullopt}}));
}

TEST_F(FollowUpScreensTest, AnEmailCodeOfFiveDigitsAndALetterGoesOnlyByTheButton) {
    auto model = emailCode(QStringLiteral("ada"));
    EXPECT_FALSE(model->canSubmit());
    model->submit();
    EXPECT_EQ(count("POST", QStringLiteral("auth/magic-auth/send")), 0);
    model->setEmail(QStringLiteral("ada@example.com"));
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);

    model->setCode(QStringLiteral("12345a"));
    EXPECT_FALSE(model->working());
    EXPECT_TRUE(model->canSubmit());
    model->setCode(QStringLiteral(" 123456"));  // seven characters
    EXPECT_FALSE(model->working());
    EXPECT_FALSE(model->canSubmit());
    model->setCode(QStringLiteral("12345a"));
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(body(QStringLiteral("auth/magic-auth/verify")), R"({"email":"ada@example.com","code":"12345a"})");
    EXPECT_FALSE(model->errorMessage().isEmpty());
    EXPECT_TRUE(model->code().isEmpty());
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{Method::emailCode, Reason::error}), 1);
}

TEST_F(FollowUpScreensTest, AResentCodeEmptiesAHalfTypedOneAndAFailedResendKeepsIt) {
    auto model = emailCode(QStringLiteral("ada@example.com"));
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);
    model->setCode(QStringLiteral("12"));
    model->sendAnother();
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(model->notice(), strings::text("mac.auth.email_code.new_code"));
    EXPECT_TRUE(model->code().isEmpty());

    model->setCode(QStringLiteral("34"));
    refuse("POST", QStringLiteral("auth/magic-auth/send"), 429, "rate_limited", "Too many codes");
    model->sendAnother();
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(model->code(), QStringLiteral("34"));
    EXPECT_FALSE(model->errorMessage().isEmpty());
    EXPECT_TRUE(model->notice().isEmpty());
    EXPECT_TRUE(model->checking());  // never back to the ask step
}

TEST_F(FollowUpScreensTest, AnEmailCodeHandsOnASecondStepAndARequiredSingleSignOn) {
    service.userById(ada)->twoStep = true;
    auto model = emailCode(QStringLiteral("ada@example.com"));
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);
    model->setCode(service.lastCode(QStringLiteral("ada@example.com")));
    test::spinUntil([&] { return !model->working(); }, 5000);
    ASSERT_EQ(twoSteps.size(), 1U);
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.reason.has_value(); }), 0);

    auto other = emailCode(QStringLiteral("  alex@acme.test "));
    refuse("POST", QStringLiteral("auth/magic-auth/send"), 403, "sso_required", "Acme uses single sign-on");
    other->submit();
    test::spinUntil([&] { return !other->working(); }, 5000);
    ASSERT_EQ(singleSignOns.size(), 1U);
    EXPECT_EQ(singleSignOns[0], std::make_pair(QStringLiteral("alex@acme.test"), QStringLiteral("Acme uses single sign-on")));
    EXPECT_TRUE(other->errorMessage().isEmpty());
}

TEST_F(FollowUpScreensTest, TwoStepCodesOfEachMethod) {
    auto model = twoStep({QStringLiteral("pending"), false});
    struct Case {
        bool recovery;
        QString code;
        bool enabled;
    };
    const Case cases[] = {
        {false, QStringLiteral("12345"), false},         {false, QStringLiteral(" 123456\t"), true},
        {false, QStringLiteral("12345a"), false},        {false, QStringLiteral("١٢٣٤٥٦"), true},
        {true, QStringLiteral("abcde-fghij"), true},     {true, QStringLiteral("abcdefghij"), true},
        {true, QStringLiteral("abcdefghi"), false},      {true, QStringLiteral("123456"), false},
        {true, QStringLiteral("  abcdefghi  "), false},
    };
    for (const Case& c : cases) {
        if (model->useRecoveryCode() != c.recovery) model->switchMethod();
        model->setCode(c.code);
        EXPECT_EQ(model->canSubmit(), c.enabled) << c.code.toStdString();
        test::spinUntil([&] { return !model->working(); }, 5000);
    }
}

TEST_F(FollowUpScreensTest, TwoStepAutoSubmitsSixDigitsAndARefusedCodeLeavesAsExpired) {
    const auto pending = pendingStep();
    auto model = twoStep(pending);
    model->setCode(QStringLiteral("00000"));
    EXPECT_FALSE(model->working());
    model->setCode(QStringLiteral("000000"));  // wrong, answered 401
    EXPECT_TRUE(model->working());
    test::spinUntil([&] { return !model->working(); }, 5000);
    ASSERT_EQ(twoStepCancels.size(), 1U);
    EXPECT_EQ(twoStepCancels[0], strings::text("mac.auth.two_step.expired"));

    // Spaces around the code: no auto-submit, but the button sends it trimmed.
    auto again = twoStep(pendingStep());
    again->setCode(QStringLiteral(" ") + service.lastCode(again->pending().pendingToken()));
    EXPECT_FALSE(again->working());
    again->submit();
    test::spinUntil([&] { return !again->working(); }, 5000);
    EXPECT_TRUE(store->isSignedIn());
}

TEST_F(FollowUpScreensTest, TwoStepRecoveryCodeGoesAsTypedAndSwitchingClearsTheField) {
    auto model = twoStep(pendingStep());
    QSignalSpy focus(model.get(), &TwoStepSignInModel::focusRequested);
    refuse("POST", QStringLiteral("auth/mfa/verify"), 500, "server", "Try again later");
    model->switchMethod();
    model->setCode(QStringLiteral("ABCDE-fghij "));
    EXPECT_FALSE(model->working());  // recovery codes never go by themselves
    model->submit();
    test::spinUntil([&] { return !model->working(); }, 5000);
    EXPECT_EQ(nlohmann::json::parse(body(QStringLiteral("auth/mfa/verify")))["code"], "ABCDE-fghij");
    EXPECT_FALSE(model->errorMessage().isEmpty());
    EXPECT_TRUE(model->code().isEmpty());
    EXPECT_TRUE(twoStepCancels.empty());

    model->setCode(QStringLiteral("abc"));
    model->switchMethod();
    EXPECT_FALSE(model->useRecoveryCode());
    EXPECT_TRUE(model->code().isEmpty());
    EXPECT_TRUE(model->errorMessage().isEmpty());
    EXPECT_EQ(focus.count(), 2);
}

TEST_F(FollowUpScreensTest, TwoStepPasskeyStaysOnAnUnauthorizedAnswerAndACancelShowsNothing) {
    auto offered = twoStep(pendingStep(true));
    EXPECT_TRUE(offered->passkeyOffered());
    EXPECT_FALSE(twoStep({QStringLiteral("p"), false})->passkeyOffered());

    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::cancel;
    offered->usePasskey();
    test::spinUntil([&] { return !offered->working(); }, 5000);
    EXPECT_TRUE(offered->errorMessage().isEmpty());
    EXPECT_EQ(authenticator.requests.size(), 1U);

    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::credential;
    authenticator.credential = platform::passkeys::AssertionCredential{"id", "{}", QByteArray("data"), QByteArray("sig"), {}};
    refuse("POST", QStringLiteral("auth/passkeys/second-step/verify"), 401, "unauthorized", "That passkey is not known");
    offered->setCode(QStringLiteral("12"));
    offered->usePasskey();
    test::spinUntil([&] { return !offered->working(); }, 5000);
    EXPECT_TRUE(twoStepCancels.empty());
    EXPECT_FALSE(offered->errorMessage().isEmpty());
    EXPECT_EQ(offered->code(), QStringLiteral("12"));
}

TEST_F(FollowUpScreensTest, SingleSignOnFormLooksUpWaitsAndGoesBack) {
    service.state["sso_domains"] = nlohmann::json::array({"acme.test"});
    service.addUser(QStringLiteral("alex@acme.test"));
    SingleSignOnModel form(store.get(), QStringLiteral(" ada@example.com\t"), std::nullopt,
                           {[this](api::TwoStepSignInRequired pending) { twoSteps.push_back(pending); }, [this] { ++cancels; }});
    form.appeared();
    form.submit();
    test::spinUntil([&] { return !form.working(); }, 5000);
    EXPECT_EQ(service.http().requests("GET", service.v1(QStringLiteral("auth/sso/lookup")))[0].query(QStringLiteral("email")),
              QStringLiteral("ada@example.com"));
    EXPECT_EQ(form.errorMessage(), strings::text("mac.sso.form.not_set_up"));
    EXPECT_EQ(form.email(), QStringLiteral(" ada@example.com\t"));
    EXPECT_TRUE(form.canSubmit());

    browserAnswers = false;
    form.setEmail(QStringLiteral("alex@acme.test"));
    form.submit();
    ASSERT_TRUE(test::spinUntil([&] { return form.waiting(); }, 5000));
    EXPECT_TRUE(form.errorMessage().isEmpty());
    form.cancelWaiting();
    test::spinUntil([&] { return !form.working(); }, 5000);
    EXPECT_FALSE(form.waiting());
    EXPECT_TRUE(form.errorMessage().isEmpty());

    form.submit();
    ASSERT_TRUE(test::spinUntil([&] { return form.waiting(); }, 5000));
    form.back();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(flow.hasPending());
    test::spinUntil([&] { return !form.working(); }, 5000);
    EXPECT_TRUE(form.errorMessage().isEmpty());

    browserAnswers = true;
    form.submit();
    test::spinUntil([&] { return !form.working(); }, 5000);
    EXPECT_TRUE(store->isSignedIn());
}

TEST_F(FollowUpScreensTest, TheSheetsNotNowKeepsItAwayFor600Seconds) {
    test::FakeClock clock;
    store->setClock(&clock);
    signInAda();
    SingleSignOnRequiredModel sheet(store.get());
    EXPECT_EQ(sheet.email(), QStringLiteral("ada@example.com"));
    store->noteSingleSignOnRequired(QStringLiteral("Acme requires single sign-on"));
    ASSERT_TRUE(store->singleSignOnRequired());
    sheet.notNow();
    EXPECT_FALSE(store->singleSignOnRequired());
    clock.advance(std::chrono::seconds(599));
    store->noteSingleSignOnRequired(QStringLiteral("again"));
    EXPECT_FALSE(store->singleSignOnRequired());
    clock.advance(std::chrono::seconds(1));
    store->noteSingleSignOnRequired(QStringLiteral("again"));
    EXPECT_EQ(store->singleSignOnRequired(), QStringLiteral("again"));

    // Continue, then Cancel in its waiting row: back to the buttons without a message.
    browserAnswers = false;
    sheet.continueSignOn();
    EXPECT_TRUE(sheet.waiting());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }, 5000));
    sheet.cancelWaiting();
    test::spinUntil([&] { return !sheet.waiting(); }, 5000);
    EXPECT_TRUE(sheet.errorMessage().isEmpty());
    EXPECT_TRUE(store->singleSignOnRequired());
}

// A page that stands in for the service (a captive portal's HTML with status 200), or a huge
// answer, is no code sent: the form stays on the address with the failure, never "We sent a code".
TEST_F(FollowUpScreensTest, AnAnswerThatIsNotTheServicesIsNoCodeSent) {
    const fakes::HttpResponse answers[] = {
        fakes::HttpResponse::text(200, "<!DOCTYPE html><html><body>Sign in to the Wi-Fi</body></html>", "text/html"),
        fakes::HttpResponse::text(200, "{\"data\":\"" + QByteArray(300 * 1024, 'x') + "\"}", "application/json"),
    };
    for (const auto& answer : answers) {
        service.http().script("POST", service.v1(QStringLiteral("auth/magic-auth/send")), answer);
        auto model = emailCode(QStringLiteral("ada@example.com"));
        model->submit();
        test::spinUntil([&] { return !model->working(); }, 5000);
        EXPECT_FALSE(model->sentTo().has_value()) << answer.body.left(40).toStdString();
        EXPECT_FALSE(model->errorMessage().isEmpty()) << answer.body.left(40).toStdString();
    }
}
