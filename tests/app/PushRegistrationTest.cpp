// Push registration over a token source of the test's own and the fake service.
#include "app/lifecycle/PushRegistration.h"

#include "core/Preferences.h"
#include "support/FakeServiceClient.h"
#include "support/LogCapture.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using app::lifecycle::PushRegistration;
using api::APNsEnvironment;

namespace {

// Hands out a token only when the test says so.
class TokenSource final : public app::lifecycle::PushTokenSource {
public:
    int requests = 0;
    void requestToken(PushRegistration&) override { ++requests; }
};

const QByteArray kToken = QByteArray::fromHex("000aff");

class PushTest : public ::testing::Test {
protected:
    test::FakeServiceClient remote;
    Preferences preferences;
    std::shared_ptr<TokenSource> source = std::make_shared<TokenSource>();
    PushRegistration push{preferences, source, QStringLiteral("/nonexistent/embedded.provisionprofile")};
    QString userId;

    void SetUp() override {
        ASSERT_TRUE(remote.listening());
        remote.signIn();
        userId = remote.service.userByEmail(QStringLiteral("ada@example.com"))->id;
    }
    int puts() { return remote.service.http().count("PUT", remote.service.v1(QStringLiteral("push/mac-subscription"))); }
    int deletes() {
        return remote.service.http().count("DELETE", remote.service.v1(QStringLiteral("push/mac-subscription/{id}")));
    }
    std::optional<std::string> storedId() { return preferences.stringValue(PushRegistration::kSubscriptionIdKey); }
};

}  // namespace

TEST(PushTokenHex, TwoLowerCaseDigitsPerByteInOrder) {
    EXPECT_EQ(PushRegistration::pushTokenHex(kToken), "000aff");
    EXPECT_EQ(PushRegistration::pushTokenHex({}), "");
    const QByteArray token(32, '\xAB');
    EXPECT_EQ(PushRegistration::pushTokenHex(token), QString(QStringLiteral("ab")).repeated(32));
}

TEST(PushEnvironment, ReadFromTheProfilesPropertyList) {
    const QByteArray head = QByteArray("\x30\x82\x1f\x00signed", 10);
    auto profile = [&](const QByteArray& entitlements) {
        return head + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Name</key>"
                      "<string>Velto</string><key>Entitlements</key><dict>" +
               entitlements + "</dict></dict></plist>\n\x00\x01trailer";
    };
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        APNsEnvironment expected;
    };
    const Case cases[] = {
        {"development", profile("<key>com.apple.developer.aps-environment</key><string>development</string>"),
         APNsEnvironment::development},
        {"production", profile("<key>com.apple.developer.aps-environment</key><string>production</string>"),
         APNsEnvironment::production},
        {"other text", profile("<key>com.apple.developer.aps-environment</key><string>sandbox</string>"),
         APNsEnvironment::development},
        {"no entitlement", profile("<key>other</key><string>development</string>"), APNsEnvironment::production},
        {"not a text", profile("<key>com.apple.developer.aps-environment</key><true/>"), APNsEnvironment::production},
        {"markers reversed", QByteArray("</plist> then <?xml"), APNsEnvironment::production},
        {"no list", QByteArray("just bytes"), APNsEnvironment::production},
        {"broken list", head + "<?xml version=\"1.0\"?><plist><dict><key>Entitlements</key></plist>",
         APNsEnvironment::production},
        {"no profile", std::nullopt, APNsEnvironment::production},
    };
    test::TempDir temp;
    for (const Case& c : cases) {
        const QString path = temp.file(QString::fromLatin1(c.name) + ".provisionprofile");
        if (c.file) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.file);
        }
        EXPECT_EQ(PushRegistration::readPushEnvironment(path), c.expected) << c.name;
    }
}

TEST_F(PushTest, ATokenIsSentOnlyForARememberedUserAndItsIdKeptWithTheUser) {
    push.didRegister(kToken);  // before any sign-in: dropped
    push.registerForPush(userId, remote.client);
    EXPECT_EQ(source->requests, 1);
    push.didRegister(kToken);
    ASSERT_TRUE(test::spinUntil([&] { return storedId().has_value(); }, 5000));
    EXPECT_EQ(puts(), 1);
    const auto& sent = remote.service.state["push"][*storedId()];
    EXPECT_EQ(sent["token"], "000aff");
    EXPECT_EQ(sent["environment"], "production");
    EXPECT_EQ(preferences.stringValue(PushRegistration::kSubscriptionUserKey), userId.toStdString());

    test::waitOrThrow(push.removePushSubscription());
    EXPECT_EQ(deletes(), 1);
    EXPECT_FALSE(storedId());
    EXPECT_TRUE(remote.service.state["push"].empty());
    EXPECT_FALSE(push.userId());
    push.didRegister(kToken);  // after sign-out: dropped
    test::waitOrThrow(push.removePushSubscription());  // nothing stored: nothing sent
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(deletes(), 1);
}

TEST_F(PushTest, AnAnswerWithoutAnIdRemovesTheStoredOne) {
    preferences.setValue(PushRegistration::kSubscriptionIdKey, "sub_old");
    remote.service.http().script("PUT", remote.service.v1(QStringLiteral("push/mac-subscription")),
                                 fakes::HttpResponse::data(nlohmann::json::object()));
    push.registerForPush(userId, remote.client);
    test::waitOrThrow(push.registerPushSubscription(remote.client, QStringLiteral("000aff")));
    EXPECT_FALSE(storedId());
}

TEST_F(PushTest, SigningOutLeavesAnotherUsersSubscriptionAlone) {
    preferences.setValue(PushRegistration::kSubscriptionIdKey, "sub_other");
    preferences.setValue(PushRegistration::kSubscriptionUserKey, "usr_someone_else");
    push.registerForPush(userId, remote.client);
    test::waitOrThrow(push.removePushSubscription());
    EXPECT_EQ(deletes(), 0);
    EXPECT_EQ(storedId(), "sub_other");
    EXPECT_FALSE(push.userId());
}

TEST_F(PushTest, AFailedRemovalKeepsTheId) {
    push.registerForPush(userId, remote.client);
    test::waitOrThrow(push.registerPushSubscription(remote.client, QStringLiteral("000aff")));
    ASSERT_TRUE(storedId());
    remote.service.http().script("DELETE", remote.service.v1(QStringLiteral("push/mac-subscription/{id}")),
                                 fakes::HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("gone")));
    test::waitOrThrow(push.removePushSubscription());
    EXPECT_TRUE(storedId());
}

// A failing registration or removal leaves one line in the log naming the service's error.
TEST_F(PushTest, AFailureIsLoggedWithTheServicesError) {
    push.registerForPush(userId, remote.client);
    test::waitOrThrow(push.registerPushSubscription(remote.client, QStringLiteral("000aff")));
    ASSERT_TRUE(storedId());
    struct Case {
        const char* method;
        const char* path;
        std::function<void()> run;
        QString line;
    };
    const Case cases[] = {
        {"PUT", "push/mac-subscription",
         [&] { test::waitOrThrow(push.registerPushSubscription(remote.client, QStringLiteral("000aff"))); },
         QStringLiteral("Velto push: registration failed: Push is down")},
        {"DELETE", "push/mac-subscription/{id}", [&] { test::waitOrThrow(push.removePushSubscription()); },
         QStringLiteral("Velto push: removal failed: Push is down")},
    };
    for (const Case& c : cases) {
        remote.service.http().script(c.method, remote.service.v1(QString::fromLatin1(c.path)),
                                     fakes::HttpResponse::error(503, QStringLiteral("unavailable"), QStringLiteral("Push is down")));
        test::LogCapture logs;
        c.run();
        std::vector<QString> pushLines;
        for (const auto& line : logs.lines())
            if (line.category == QLatin1String("velto.push")) pushLines.push_back(line.message);
        EXPECT_EQ(pushLines, std::vector<QString>{c.line}) << c.method;
    }
    EXPECT_TRUE(storedId());
}
