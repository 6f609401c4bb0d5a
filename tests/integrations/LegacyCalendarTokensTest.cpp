// The launch's clean-up of calendar tokens kept by earlier versions, against the in-memory
// keychain and a revocation endpoint on loopback.
#include "fakes/FakeHttpServer.h"
#include "integrations/LegacyCalendarTokens.h"
#include "support/TaskWait.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace velto::integrations {
namespace {

using platform::keychain::FakeKeychain;
using platform::keychain::Slot;

const QString calendars = QStringLiteral("velto.test.calendars");
const QString google = QStringLiteral("velto.test.google-calendar");

QByteArray stored(const char* token) { return QByteArray(R"({"refreshToken":")") + token + R"(","scope":"x"})"; }

struct CleanUp : ::testing::Test {
    FakeKeychain keychain;
    fakes::FakeHttpServer http;
    QNetworkAccessManager network;
    QUrl endpoint;

    void SetUp() override {
        ASSERT_TRUE(http.listen());
        endpoint = http.url().resolved(QUrl(QStringLiteral("/revoke")));
        http.route("POST", QStringLiteral("/revoke"), [](const fakes::HttpRequest&) { return fakes::HttpResponse{200}; });
    }
    void run() {
        const auto outcome = test::settle(LegacyCalendarTokens::cleanUp(keychain, QStringLiteral("velto.test"), endpoint, network), 10000);
        ASSERT_TRUE(outcome.finished);
    }
    QStringList bodies() const {
        QStringList out;
        for (const auto& r : http.requests()) out << QString::fromUtf8(r.body);
        return out;
    }
};

TEST_F(CleanUp, revokesEachTokenInOrderThenDeletesItsItem) {
    keychain.put({calendars, "a"}, stored("one"));
    keychain.put({calendars, "b"}, stored("two+/="));
    keychain.put({google, "c"}, stored(""));
    run();
    EXPECT_EQ(bodies(), (QStringList{"token=one", "token=two%2B%2F%3D", "token="}));
    for (const auto& r : http.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.header("Content-Type").value_or(""), "application/x-www-form-urlencoded");
    }
    EXPECT_FALSE(keychain.contains({calendars, "a"}));
    EXPECT_FALSE(keychain.contains({calendars, "b"}));
    EXPECT_FALSE(keychain.contains({google, "c"}));
}

TEST_F(CleanUp, undecodableOrEmptyItemsGoWithoutARequest) {
    for (const char* data : {"{}", "not json", R"({"refreshToken": 3})", "[]", ""})
        keychain.put({calendars, QString::fromLatin1(data)}, data);
    keychain.put({QStringLiteral("velto.test.other"), "kept"}, stored("x"));
    run();
    EXPECT_TRUE(http.requests().isEmpty());
    EXPECT_TRUE(keychain.accounts(calendars).empty());
    EXPECT_TRUE(keychain.contains({QStringLiteral("velto.test.other"), "kept"}));
}

TEST_F(CleanUp, keepsAnItemWhoseRevocationDidNotGetThrough) {
    struct Case {
        int status;
        bool kept;
    };
    for (const Case c : {Case{500, true}, Case{503, true}, Case{400, false}, Case{204, false}}) {
        SCOPED_TRACE(c.status);
        keychain.put({google, "a"}, stored("tok"));
        http.script("POST", QStringLiteral("/revoke"), fakes::HttpResponse{c.status});
        run();
        EXPECT_EQ(keychain.contains({google, "a"}), c.kept);
    }
}

TEST_F(CleanUp, unreachableEndpointKeepsTheItemForTheNextLaunch) {
    keychain.put({calendars, "a"}, stored("tok"));
    endpoint = QUrl(QStringLiteral("http://127.0.0.1:1/revoke"));
    run();
    EXPECT_TRUE(keychain.contains({calendars, "a"}));
}

TEST_F(CleanUp, anEmptyBundleUsesTheDefaultServices) {
    EXPECT_EQ(LegacyCalendarTokens::services({}),
              (QStringList{"velto.mac.calendars", "velto.mac.google-calendar"}));
}

}  // namespace
}  // namespace velto::integrations
