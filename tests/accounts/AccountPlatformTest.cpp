#include "accounts/AccountPlatform.h"
#include "accounts/SignInCallbackChannel.h"

#include "platform/passkeys/FakeAuthenticator.h"
#include "support/TaskWait.h"
#include "core/Strings.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;

namespace {
const QString kScheme = QStringLiteral("velto.test");

struct Browser {
    QList<QUrl> opened;
    bool refuses = false;
    ServerSignInFlow::Opener opener() {
        return [this](const QUrl& url) {
            opened << url;
            return !refuses;
        };
    }
};

// Starts an open and leaves it waiting; the outcome lands in the given slots.
QCoro::Task<void> openInto(AccountPlatform& platform, QUrl address, std::optional<QUrl>* url, std::exception_ptr* error) {
    try {
        auto task = platform.open(std::move(address));
        *url = co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
}

template <class E>
bool holds(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}
}  // namespace

TEST(LinuxAccountPlatform, BrowserRoundTripAcceptsOnlyThePendingCallback) {
    Browser browser;
    ServerSignInFlow flow(kScheme, browser.opener());
    LinuxAccountPlatform platform(flow);
    EXPECT_EQ(platform.platformName(), QStringLiteral("linux"));

    // Nothing pending: a callback is claimed and dropped, and cancelling does nothing.
    EXPECT_TRUE(flow.handleCallback(QUrl(QStringLiteral("velto.test://auth?code=stray"))));
    EXPECT_FALSE(flow.hasPending());
    platform.cancelOpen();

    std::optional<QUrl> first, second;
    std::exception_ptr firstError, secondError;
    auto a = openInto(platform, QUrl(QStringLiteral("http://127.0.0.1/auth/google/start?client=linux")), &first, &firstError);
    auto b = openInto(platform, QUrl(QStringLiteral("http://127.0.0.1/auth/sso/start")), &second, &secondError);
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstError != nullptr; }, 1000));
    EXPECT_TRUE(holds<SignInCancelled>(firstError));  // replaced by the second sign-in
    EXPECT_EQ(browser.opened.size(), 2);

    EXPECT_FALSE(flow.handleCallback(QUrl(QStringLiteral("other://auth?code=x"))));
    EXPECT_FALSE(flow.handleCallback(QUrl(QStringLiteral("velto.test://integrations?code=x"))));
    EXPECT_TRUE(flow.hasPending());
    EXPECT_TRUE(flow.handleCallback(QUrl(QStringLiteral("velto.test://auth?code=abc"))));
    QCoro::waitFor(std::move(b));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, QUrl(QStringLiteral("velto.test://auth?code=abc")));
    EXPECT_FALSE(flow.hasPending());
    EXPECT_TRUE(flow.handleCallback(QUrl(QStringLiteral("velto.test://auth?code=again"))));  // dropped
    EXPECT_EQ(*second, QUrl(QStringLiteral("velto.test://auth?code=abc")));
}

TEST(LinuxAccountPlatform, RefusedBrowserAndCancellation) {
    Browser browser;
    browser.refuses = true;
    ServerSignInFlow flow(kScheme, browser.opener());
    LinuxAccountPlatform platform(flow);
    std::optional<QUrl> url;
    std::exception_ptr error;
    QCoro::waitFor(openInto(platform, QUrl(QStringLiteral("http://127.0.0.1/x")), &url, &error));
    EXPECT_TRUE(holds<SignInError>(error));
    EXPECT_FALSE(flow.hasPending());
    EXPECT_EQ(SignInError().localizedDescription(), strings::text("mac.auth.browser.could_not_open"));

    browser.refuses = false;
    auto waiting = openInto(platform, QUrl(QStringLiteral("http://127.0.0.1/x")), &url, &error);
    platform.cancelOpen();
    QCoro::waitFor(std::move(waiting));
    EXPECT_TRUE(holds<SignInCancelled>(error));
}

TEST(LinuxAccountPlatform, PasskeysAreUnavailableAndTheDeviceNameUsesTheHost) {
    ServerSignInFlow flow(kScheme, [](const QUrl&) { return true; });
    LinuxAccountPlatform platform(flow);
    std::exception_ptr assertError, registerError;
    try {
        test::waitOrThrow(platform.assertPasskey({}));
    } catch (...) {
        assertError = std::current_exception();
    }
    try {
        test::waitOrThrow(platform.registerPasskey({}));
    } catch (...) {
        registerError = std::current_exception();
    }
    EXPECT_TRUE(holds<PasskeyUnavailable>(assertError));
    EXPECT_TRUE(holds<PasskeyUnavailable>(registerError));
    EXPECT_EQ(LinuxAccountPlatform::passkeyDeviceName(QStringLiteral("Studio")),
              strings::format("mac.passkeys.name.device", {QStringLiteral("Studio")}));
    EXPECT_TRUE(LinuxAccountPlatform::passkeyDeviceName(QStringLiteral("Studio")).contains(QStringLiteral("Studio")));
    EXPECT_EQ(LinuxAccountPlatform::passkeyDeviceName(QString()), strings::text("mac.passkeys.name.fallback"));
}

TEST(LinuxAccountPlatform, PasskeysRunThroughTheSheetOverTheAuthenticator) {
    ServerSignInFlow flow(kScheme, [](const QUrl&) { return true; });
    EXPECT_FALSE(LinuxAccountPlatform(flow).passkeysAvailable());
    platform::passkeys::FakeAuthenticator authenticator;
    LinuxAccountPlatform platform(flow, &authenticator, QStringLiteral("api.velto.test"));
    EXPECT_TRUE(platform.passkeysAvailable());
    auto attempt = [&](Passkey::SignInOptions options) {
        try {
            test::waitOrThrow(platform.assertPasskey(std::move(options)));
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    // Options that do not decode, or name another site, never reach the authenticator.
    EXPECT_TRUE(holds<PasskeyUnavailable>(attempt({QStringLiteral("not base64!"), QStringLiteral("velto.test")})));
    EXPECT_TRUE(holds<PasskeyUnavailable>(attempt({QStringLiteral("AAAA"), QStringLiteral("elsewhere.test")})));
    EXPECT_TRUE(authenticator.requests.empty());
    // The user's cancel is the sign-in's cancellation; a failure is "unavailable".
    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::cancel;
    EXPECT_TRUE(holds<SignInCancelled>(attempt({QStringLiteral("AAAA"), QStringLiteral("velto.test")})));
    authenticator.answer = platform::passkeys::FakeAuthenticator::Answer::fail;
    EXPECT_TRUE(holds<PasskeyUnavailable>(attempt({QStringLiteral("AAAA"), QStringLiteral("velto.test")})));
    ASSERT_EQ(authenticator.requests.size(), 2U);
    EXPECT_EQ(authenticator.requests[0].relyingPartyId, QStringLiteral("velto.test"));
}

TEST(SignInCallbackChannel, ForwardsTheCallbackToTheRunningInstanceOnly) {
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("velto.test.signin"));
    QList<QUrl> received;
    SignInCallbackChannel channel(path, [&](const QUrl& url) { received << url; });
    ASSERT_EQ(channel.listen(), SignInCallbackChannel::Listening::listening);
    // The socket is the owner's alone.
    const auto permissions = QFileInfo(path).permissions();
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther));

    // A second instance finds the first and does not take over the socket.
    SignInCallbackChannel second(path, [](const QUrl&) {});
    EXPECT_EQ(second.listen(), SignInCallbackChannel::Listening::anotherInstance);

    const QUrl callback(QStringLiteral("velto.test://auth?code=a%2Bb&state=s"));
    bool forwarded = false;
    std::thread sender([&] { forwarded = SignInCallbackChannel::forward(callback, path); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    sender.join();
    EXPECT_TRUE(forwarded);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], callback);
    EXPECT_EQ(received[0].query(QUrl::FullyEncoded), QStringLiteral("code=a%2Bb&state=s"));

    EXPECT_FALSE(SignInCallbackChannel::forward(callback, runtime.filePath(QStringLiteral("nobody")), 200));
}

TEST(SignInCallbackChannel, ReplacesASocketLeftByACrashedInstance) {
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("stale.signin"));
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SignInCallbackChannel channel(path, [](const QUrl&) {});
    EXPECT_EQ(channel.listen(), SignInCallbackChannel::Listening::listening);
}

// A link that cannot travel as one message (a line break, or too long) is refused before anything
// is sent, and told apart from an instance that does not answer: the running one gets only the
// links that can travel, whole.
TEST(SignInCallbackChannel, RefusesWhatCannotTravelAndTellsItApartFromNoAnswer) {
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("velto.test.signin"));
    QStringList received;
    SignInCallbackChannel channel(path, {});
    channel.setTextHandler([&](const QString& text) { received << text; });
    ASSERT_EQ(channel.listen(), SignInCallbackChannel::Listening::listening);

    const QString good = QStringLiteral("velto.test://settings/general?") + QString(100, QLatin1Char('y'));
    const QString longest = QStringLiteral("velto.test://x?") +
                            QString(SignInCallbackChannel::kMaxMessageBytes - 16, QLatin1Char('z'));
    ASSERT_EQ(longest.toUtf8().size(), SignInCallbackChannel::kMaxMessageBytes - 1);
    const QStringList refused = {
        QStringLiteral("velto.test://settings/general?") + QString(16400, QLatin1Char('x')),
        longest + QLatin1Char('z'),
        QStringLiteral("velto.test://settings/general?") + QString(SignInCallbackChannel::kMaxMessageBytes / 2, QChar(0x00E9)),
        QStringLiteral("velto.test://settings\nvelto.test://auth?code=1"),
        QStringLiteral("velto.test://settings\r"),
    };
    for (const QString& link : refused) EXPECT_FALSE(SignInCallbackChannel::canForward(link)) << link.left(40).toStdString();
    EXPECT_TRUE(SignInCallbackChannel::canForward(good));
    EXPECT_TRUE(SignInCallbackChannel::canForward(longest));

    SignInCallbackChannel::HandOver handed;
    std::thread sender([&] { handed = SignInCallbackChannel::handOver(QStringList(refused) << good << longest, path); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    sender.join();
    EXPECT_EQ(handed.forwarded, 2);
    EXPECT_EQ(handed.refused, refused);
    EXPECT_FALSE(handed.unreachable);
    EXPECT_EQ(received, (QStringList{good, longest}));

    // Nobody there: unreachable, and a refused link is still refused, not unreachable.
    const QString nobody = runtime.filePath(QStringLiteral("nobody"));
    EXPECT_EQ(SignInCallbackChannel::forwardText(good, nobody, 200), SignInCallbackChannel::Forwarding::unreachable);
    EXPECT_EQ(SignInCallbackChannel::forwardText(refused[0], nobody, 200), SignInCallbackChannel::Forwarding::refused);
}
