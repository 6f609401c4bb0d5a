// Passkey ceremonies over a fake authenticator: what reaches it, what comes back, what never
// reaches it.
#include "core/Strings.h"
#include "platform/passkeys/FakeAuthenticator.h"
#include "platform/passkeys/PasskeySheet.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::platform::passkeys;
using accounts::model::Passkey::RegistrationOptions;
using accounts::model::Passkey::SignInOptions;

namespace {

enum class Outcome { success, unavailable, cancelled, other };

// Runs a ceremony to its end (it never suspends with these authenticators).
template <class T>
Outcome run(QCoro::Task<T>&& task, std::optional<T>* result = nullptr) {
    Outcome outcome = Outcome::other;
    bool done = false;
    auto runner = [&](QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            auto value = co_await inner;
            if (result) *result = value;
            outcome = Outcome::success;
        } catch (const PasskeySheetError&) {
            outcome = Outcome::unavailable;
        } catch (const PasskeyCancelled&) {
            outcome = Outcome::cancelled;
        } catch (...) {
        }
        done = true;
    };
    auto task2 = runner(std::move(task));
    EXPECT_TRUE(done);
    return outcome;
}

const QString host = QStringLiteral("app.velto.test");

SignInOptions signIn(QString challenge, QString rpId = QStringLiteral("velto.test")) { return {challenge, rpId}; }

RegistrationOptions registration(QString challenge = QStringLiteral("AQID"), std::optional<QString> rpId = QStringLiteral("velto.test")) {
    RegistrationOptions options;
    options.challenge = challenge;
    options.rp = {rpId, QStringLiteral("Velto")};
    options.user = {QStringLiteral("dXNlci0x"), QStringLiteral("ada@velto.test"), QStringLiteral("Ada")};
    return options;
}

TEST(PasskeySheet, ChallengesDecodeAsBase64UrlOrStandardBase64) {
    struct Case {
        const char* text;
        std::optional<QByteArray> bytes;
    };
    const std::vector<Case> cases = {
        {"AQID", QByteArray("\x01\x02\x03")},                 // a multiple of 4
        {"AQIDBA", QByteArray("\x01\x02\x03\x04")},           // remainder 2: "=="
        {"AQIDBAU", QByteArray("\x01\x02\x03\x04\x05")},      // remainder 3: "="
        {"AQIDBA==", QByteArray("\x01\x02\x03\x04")},         // already padded
        {"-_8", QByteArray("\xfb\xff")},                      // "-" and "_" are "+" and "/"
        {"+/8=", QByteArray("\xfb\xff")},                     // standard Base64
        {"AQIDB", std::nullopt},                              // remainder 1
        {"AQ ID", std::nullopt},                              // white space
        {"AQID\n", std::nullopt},                             // a line break
        {"AQ=D", std::nullopt},                               // a misplaced "="
        {"AQ*D", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PasskeySheet::decode(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

TEST(PasskeySheet, AnAssertionAsksOnceWithUserVerificationAndReturnsTheBytesUnchanged) {
    FakeAuthenticator authenticator;
    authenticator.credential = AssertionCredential{QByteArray("cred\0id", 7), QByteArray("{\"type\":\"webauthn.get\"}"),
                                                   QByteArray("\x00\xff", 2), QByteArray("sig"), std::nullopt};
    PasskeySheet sheet(authenticator, host);
    std::optional<accounts::model::Passkey::Assertion> assertion;
    ASSERT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQIDBA"))), &assertion), Outcome::success);
    ASSERT_EQ(authenticator.requests.size(), 1u);
    const auto& request = authenticator.requests[0];
    EXPECT_EQ(request.kind, CredentialRequest::Kind::assertion);
    EXPECT_EQ(request.relyingPartyId, QStringLiteral("velto.test"));
    EXPECT_EQ(request.challenge, QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(request.userVerification, CredentialRequest::UserVerification::required);
    EXPECT_TRUE(request.name.isEmpty());
    EXPECT_EQ(assertion->credentialID, QByteArray("cred\0id", 7));
    EXPECT_EQ(assertion->authenticatorData, QByteArray("\x00\xff", 2));
    EXPECT_EQ(assertion->signature, QByteArray("sig"));
    EXPECT_FALSE(assertion->userID.has_value()) << "no user handle, none returned";
}

TEST(PasskeySheet, BadOptionsFailBeforeAnyAuthenticatorSeesThem) {
    FakeAuthenticator authenticator;
    authenticator.credential = RegistrationCredential{QByteArray("c"), QByteArray("j"), QByteArray("a")};
    PasskeySheet sheet(authenticator, host);
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQIDB")))), Outcome::unavailable);
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQ ID")))), Outcome::unavailable);
    EXPECT_EQ(run(sheet.requestRegistration(registration(QStringLiteral("AQID"), std::nullopt))), Outcome::unavailable)
        << "no rp.id";
    auto badUser = registration();
    badUser.user.id = QStringLiteral("dXN\nlcg");
    EXPECT_EQ(run(sheet.requestRegistration(badUser)), Outcome::unavailable);
    // A relying party that is not the service's host or one of its parent domains.
    for (const QString& rp : {QStringLiteral("bank.example"), QStringLiteral("test"), QStringLiteral("evil-velto.test"),
                              QStringLiteral("other.app.velto.test"), QString()}) {
        EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID"), rp))), Outcome::unavailable) << rp.toStdString();
        EXPECT_EQ(run(sheet.requestRegistration(registration(QStringLiteral("AQID"), rp))), Outcome::unavailable) << rp.toStdString();
    }
    EXPECT_TRUE(authenticator.requests.empty());

    EXPECT_TRUE(PasskeySheet::relyingPartyMatches(QStringLiteral("app.velto.test"), host));
    EXPECT_TRUE(PasskeySheet::relyingPartyMatches(QStringLiteral("Velto.Test"), host));
    EXPECT_TRUE(PasskeySheet::relyingPartyMatches(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(PasskeySheet::relyingPartyMatches(QStringLiteral("0.0.1"), QStringLiteral("127.0.0.1")));
}

TEST(PasskeySheet, ARegistrationSendsTheNameAndUserIdAndIgnoresTheDisplayNames) {
    FakeAuthenticator authenticator;
    authenticator.credential = RegistrationCredential{QByteArray("id"), QByteArray("json"), QByteArray("attest")};
    PasskeySheet sheet(authenticator, host);
    std::optional<accounts::model::Passkey::Registration> made;
    ASSERT_EQ(run(sheet.requestRegistration(registration()), &made), Outcome::success);
    auto renamed = registration();
    renamed.rp.name = QStringLiteral("Someone else");
    renamed.user.displayName = QStringLiteral("Countess");
    ASSERT_EQ(run(sheet.requestRegistration(renamed)), Outcome::success);
    ASSERT_EQ(authenticator.requests.size(), 2u);
    EXPECT_EQ(authenticator.requests[0], authenticator.requests[1]);
    const auto& request = authenticator.requests[0];
    EXPECT_EQ(request.kind, CredentialRequest::Kind::registration);
    EXPECT_EQ(request.name, QStringLiteral("ada@velto.test"));
    EXPECT_EQ(request.userID, QByteArray("user-1"));
    EXPECT_EQ(request.challenge, QByteArray("\x01\x02\x03"));
    EXPECT_EQ(*made, (accounts::model::Passkey::Registration{QByteArray("id"), QByteArray("json"), QByteArray("attest")}));
}

TEST(PasskeySheet, CancelIsToldApartFromFailuresAndIncompleteCredentials) {
    FakeAuthenticator authenticator;
    PasskeySheet sheet(authenticator, host);
    authenticator.answer = FakeAuthenticator::Answer::cancel;
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID")))), Outcome::cancelled);
    authenticator.answer = FakeAuthenticator::Answer::fail;
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID")))), Outcome::unavailable);

    authenticator.answer = FakeAuthenticator::Answer::credential;
    authenticator.credential = RegistrationCredential{QByteArray("id"), QByteArray("json"), QByteArray("a")};
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID")))), Outcome::unavailable) << "another class";
    authenticator.credential = AssertionCredential{QByteArray("id"), QByteArray("json"), QByteArray("data"), std::nullopt, {}};
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID")))), Outcome::unavailable) << "no signature";
    authenticator.credential = RegistrationCredential{QByteArray("id"), QByteArray("json"), std::nullopt};
    EXPECT_EQ(run(sheet.requestRegistration(registration())), Outcome::unavailable) << "no attestation";
    EXPECT_EQ(PasskeySheetError().localizedDescription(), strings::text("mac.passkeys.sheet.unavailable"));
}

TEST(PasskeySheet, OnLinuxTheAuthenticatorIsUnavailable) {
    LinuxAuthenticator authenticator;
    PasskeySheet sheet(authenticator, host);
    EXPECT_EQ(run(sheet.requestAssertion(signIn(QStringLiteral("AQID")))), Outcome::unavailable);
    EXPECT_EQ(run(sheet.requestRegistration(registration())), Outcome::unavailable);
}

}  // namespace
