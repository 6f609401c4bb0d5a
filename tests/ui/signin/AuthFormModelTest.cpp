// The sign-in window's model against the fake service: the form's rules, its flows and the
// sorting of their failures, the follow-up screens it opens, adding an account, and passkeys.
#include "SignInFixture.h"
#include "core/Strings.h"
#include "ui/signin/AuthFormModel.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::signin;
using Mode = AuthFormModel::Mode;
using Screen = AuthFormModel::Screen;

namespace {
class AuthFormModelTest : public test::SignInFixture {
protected:
    AuthFormModel form{store.get(), analytics};
    void signInMode() {
        form.toggleMode();
        ASSERT_EQ(form.mode(), Mode::signIn);
    }
    void settle() { test::spinUntil([&] { return !form.working() && form.waitingInBrowserText().isEmpty(); }, 5000); }
};
}  // namespace

TEST(SignInText, NumericIsADecimalDigitOfAnyScript) {
    struct Case {
        const char16_t* text;
        bool numeric;
    };
    const Case cases[] = {
        {u"123456", true},      {u"٠١٢٣٤٥", true},   {u"１２３４５６", true}, {u"12345a", false},
        {u"1½", false},         {u"12 34", false},    {u" 123456", false},      {u"", false},
        {u"abcdef", false},     {u"১২৩", true},       {u"12\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNumericText(QString::fromUtf16(c.text)), c.numeric) << QString::fromUtf16(c.text).toStdString();
    // Characters as a person sees them: a letter with a combining accent is one.
    EXPECT_EQ(characterCount(QStringLiteral("e\u0301e\u0301")), 2);
    EXPECT_EQ(characterCount(QString::fromUtf16(u"👍🏽ab")), 3);
    EXPECT_EQ(trimSpacesAndTabs(QStringLiteral(" \tab\n\t ")), QStringLiteral("ab\n"));
}

TEST_F(AuthFormModelTest, SignUpNeedsBothNamesAnAddressAndEightCharacters) {
    EXPECT_EQ(form.mode(), Mode::signUp);
    form.setFirstName(QStringLiteral("Grace"));
    form.setLastName(QStringLiteral("Hopper"));
    form.setEmail(QStringLiteral("grace@example.com"));
    form.setPassword(QStringLiteral("1234567"));
    EXPECT_FALSE(form.canSubmit());
    // Seven characters of fourteen code units are still seven.
    form.setPassword(QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"));
    EXPECT_FALSE(form.canSubmit());
    form.setPassword(QStringLiteral("12345678"));
    EXPECT_TRUE(form.canSubmit());
    form.setLastName(QString());
    EXPECT_FALSE(form.canSubmit());
    form.setLastName(QStringLiteral(" "));  // untrimmed: a space is a name here, the service judges it
    EXPECT_TRUE(form.canSubmit());
    form.setEmail(QStringLiteral("grace.example.com"));
    EXPECT_FALSE(form.canSubmit());

    form.setLastName(QStringLiteral("Hopper"));
    form.setEmail(QStringLiteral("grace@example.com"));
    form.submit();
    settle();
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(events, (std::vector<Event>{{Method::signUp, std::nullopt}}));
}

TEST_F(AuthFormModelTest, SignInWithoutAnAtSignDoesNothingAndASecondSubmitStartsNothing) {
    signInMode();
    form.setEmail(QStringLiteral("ada.example.com"));
    EXPECT_FALSE(form.canSubmit());
    form.submit();
    EXPECT_FALSE(form.working());
    EXPECT_EQ(count("GET", QStringLiteral("auth/sso/lookup")), 0);

    slow("GET", QStringLiteral("auth/sso/lookup"));
    form.setEmail(QStringLiteral("ada@example.com"));
    form.submit();
    EXPECT_TRUE(form.working());
    EXPECT_TRUE(form.busy());
    form.submit();  // Return and a click
    settle();
    EXPECT_EQ(count("GET", QStringLiteral("auth/sso/lookup")), 1);
    EXPECT_TRUE(form.passwordStep());
}

TEST_F(AuthFormModelTest, TheAddressIsTrimmedBeforeTheLookupThenThePasswordSignsIn) {
    signInMode();
    form.setEmail(QStringLiteral(" \n ada@example.com\t\n"));
    form.submit();
    settle();
    const auto lookups = service.http().requests("GET", service.v1(QStringLiteral("auth/sso/lookup")));
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups[0].query(QStringLiteral("email")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(form.email(), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(form.passwordStep());
    EXPECT_EQ(form.focusedField(), AuthFormModel::Field::password);
    EXPECT_FALSE(form.canSubmit());  // no password yet

    form.setPassword(QStringLiteral("wrong"));
    form.submit();
    settle();
    EXPECT_FALSE(form.errorMessage().value_or(QString()).isEmpty());
    EXPECT_EQ(events.back(), (Event{Method::password, Reason::error}));
    EXPECT_EQ(form.password(), QStringLiteral("wrong"));  // a failed flow keeps the values

    form.changeEmail();
    EXPECT_FALSE(form.passwordStep());
    EXPECT_TRUE(form.password().isEmpty());
    EXPECT_FALSE(form.errorMessage());
    EXPECT_EQ(form.focusedField(), AuthFormModel::Field::email);
    form.submit();
    settle();
    form.setPassword(QStringLiteral("pw"));
    form.submit();
    settle();
    EXPECT_TRUE(store->isSignedIn());
}

TEST_F(AuthFormModelTest, SingleSignOnWaitsInTheBrowserAndCancelEndsItSilently) {
    service.state["sso_domains"] = nlohmann::json::array({"acme.test"});
    service.addUser(QStringLiteral("alex@acme.test"));
    browserAnswers = false;
    signInMode();
    form.setEmail(QStringLiteral("alex@acme.test"));
    form.submit();
    ASSERT_TRUE(test::spinUntil([&] { return form.waitingForSSO(); }, 5000));
    EXPECT_TRUE(form.working());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }, 5000));
    form.cancelBrowserWait();
    settle();
    EXPECT_FALSE(form.waitingForSSO());
    EXPECT_FALSE(form.errorMessage());
    EXPECT_EQ(events, (std::vector<Event>{{Method::sso, std::nullopt}, {Method::sso, Reason::cancelled}}));
}

TEST_F(AuthFormModelTest, APasswordStepThatRequiresSingleSignOnOpensThatScreen) {
    signInMode();
    form.setEmail(QStringLiteral("ada@example.com"));
    form.submit();
    settle();
    refuse("POST", QStringLiteral("auth/login"), 403, "sso_required", "Acme signs you in through Okta");
    form.setPassword(QStringLiteral("pw"));
    form.submit();
    settle();
    EXPECT_EQ(form.screen(), Screen::singleSignOn);
    ASSERT_TRUE(form.singleSignOn());
    EXPECT_EQ(*form.singleSignOn(), (AuthFormModel::SingleSignOnPrompt{QStringLiteral("ada@example.com"),
                                                                       QStringLiteral("Acme signs you in through Okta")}));
    auto* screen = qobject_cast<SingleSignOnModel*>(form.screenModel());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->requiredMessageText(), QStringLiteral("Acme signs you in through Okta"));
    EXPECT_FALSE(form.errorMessage());
    EXPECT_EQ(events, (std::vector<Event>{{Method::password, std::nullopt}}));  // no failure recorded

    screen->back();
    EXPECT_EQ(form.screen(), Screen::form);
    EXPECT_EQ(form.mode(), Mode::signIn);
}

TEST_F(AuthFormModelTest, ASecondStepOpensItsScreenAndItsCancelMessageBecomesTheError) {
    service.userById(ada)->twoStep = true;
    signInMode();
    form.setEmail(QStringLiteral("ada@example.com"));
    form.submit();
    settle();
    form.setPassword(QStringLiteral("pw"));
    form.submit();
    settle();
    ASSERT_EQ(form.screen(), Screen::twoStep);
    EXPECT_FALSE(form.errorMessage());
    QPointer<QObject> screen = form.screenModel();
    ASSERT_TRUE(qobject_cast<TwoStepSignInModel*>(screen));
    form.twoStepCancelled(QStringLiteral("Your sign-in has expired"));
    EXPECT_EQ(form.screen(), Screen::form);
    EXPECT_EQ(form.errorMessage(), QStringLiteral("Your sign-in has expired"));
    EXPECT_TRUE(form.passwordStep());  // the form comes back as it was
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(AuthFormModelTest, AResetIsANoticeAndOneRequestAtATime) {
    signInMode();
    form.setEmail(QStringLiteral("ada@example.com"));
    form.submit();
    settle();
    slow("POST", QStringLiteral("auth/forgot-password"));
    form.sendPasswordReset();
    EXPECT_TRUE(form.resetRunning());
    EXPECT_FALSE(form.busy());  // the form stays usable
    form.sendPasswordReset();
    ASSERT_TRUE(test::spinUntil([&] { return !form.resetRunning(); }, 5000));
    EXPECT_EQ(count("POST", QStringLiteral("auth/forgot-password")), 1);
    EXPECT_EQ(form.notice(), strings::text("mac.auth.form.reset_sent"));
    EXPECT_FALSE(form.errorMessage());

    form.toggleMode();  // the notice goes, the e-mail stays
    EXPECT_FALSE(form.notice());
    EXPECT_EQ(form.email(), QStringLiteral("ada@example.com"));
}

TEST_F(AuthFormModelTest, GoogleInTheBrowserSignsInAndCancelRestoresTheForm) {
    service.state["browser_user"] = ada.toStdString();
    form.signInInBrowser(QStringLiteral("google"));
    EXPECT_EQ(form.waitingInBrowserText(), QStringLiteral("google"));
    EXPECT_TRUE(form.busy());
    EXPECT_FALSE(form.working());
    settle();
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(events, (std::vector<Event>{{Method::google, std::nullopt}}));

    events.clear();
    browserAnswers = false;
    AuthFormModel again(store.get(), analytics);
    again.signInInBrowser(QStringLiteral("apple"));
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 2; }, 5000));
    EXPECT_TRUE(opened.last().path().endsWith(QLatin1String("/auth/apple/start")));
    again.cancelBrowserWait();
    test::spinUntil([&] { return again.waitingInBrowserText().isEmpty(); }, 5000);
    EXPECT_FALSE(again.busy());
    EXPECT_FALSE(again.errorMessage());
    EXPECT_EQ(events, (std::vector<Event>{{Method::apple, std::nullopt}, {Method::apple, Reason::cancelled}}));
}

TEST_F(AuthFormModelTest, AddingAnAccountStartsInSignInModeWithItsAddressAndABackRow) {
    signInAda();
    store->startAddingAccount(QStringLiteral("ada@work.example"));
    AuthFormModel adding(store.get(), analytics);
    adding.appeared();
    EXPECT_TRUE(adding.addingAccount());
    EXPECT_EQ(adding.mode(), Mode::signIn);
    EXPECT_EQ(adding.email(), QStringLiteral("ada@work.example"));
    ASSERT_TRUE(store->addingFromName());  // the name of the account it came from, as the store gives it
    EXPECT_EQ(adding.addingFromName(), store->addingFromName());
    adding.cancelAddingAccount();
    ASSERT_TRUE(test::spinUntil([&] { return store->isSignedIn(); }, 5000));
    EXPECT_EQ(store->state()->user.id, ada);
}

TEST_F(AuthFormModelTest, ACancelledPasskeyRecordsItAndShowsNothing) {
    EXPECT_TRUE(form.passkeysAvailable());
    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::cancel;
    form.usePasskey();
    settle();
    EXPECT_EQ(authenticator.requests.size(), 1U);
    EXPECT_FALSE(form.errorMessage());
    EXPECT_EQ(events, (std::vector<Event>{{Method::passkey, std::nullopt}, {Method::passkey, Reason::cancelled}}));

    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::fail;
    form.usePasskey();
    settle();
    EXPECT_EQ(form.errorMessage(), strings::text("mac.passkeys.sheet.unavailable"));
    EXPECT_EQ(events.back(), (Event{Method::passkey, Reason::error}));

    // Over the Linux authenticator no passkey is offered at all.
    accounts::LinuxAccountPlatform withoutAuthenticator(flow);
    accounts::AccountStore linuxStore(*accountService, parked, &defaults, &withoutAuthenticator);
    EXPECT_FALSE(AuthFormModel(&linuxStore).passkeysAvailable());
}
