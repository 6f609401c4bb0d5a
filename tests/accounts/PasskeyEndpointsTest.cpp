#include "accounts/PasskeyEndpoints.h"

#include "fakes/FakeVeltoService.h"
#include "fakes/PasskeyRoutes.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::accounts;
using namespace velto::accounts::model;
using fakes::HttpResponse;

namespace {
class PasskeyEndpointsTest : public ::testing::Test {
protected:
    PasskeyEndpointsTest() {
        EXPECT_TRUE(service.listen());
        fakes::installPasskeyRoutes(service);
        user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);
        tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken});
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    nullptr, QStringLiteral("en"));
    }
    fakes::HttpRequest last(const QString& relative) {
        auto all = service.http().requests("*", service.v1(relative));
        EXPECT_FALSE(all.isEmpty());
        return all.isEmpty() ? fakes::HttpRequest{} : all.last();
    }
    fakes::FakeVeltoService service;
    QString user;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::unique_ptr<api::VeltoClient> client;
};
}  // namespace

TEST_F(PasskeyEndpointsTest, CeremonyOptionsGoWithoutTheBearerToken) {
    const auto options = QCoro::waitFor(passkeySignInOptions(*client));
    EXPECT_EQ(options.rpId, QStringLiteral("velto.test"));
    EXPECT_TRUE(options.challengeData());
    EXPECT_FALSE(last(QStringLiteral("auth/passkeys/options")).hasHeader("Authorization"));

    QCoro::waitFor(passkeySecondStepOptions(*client, QStringLiteral("pending-1")));
    const auto second = last(QStringLiteral("auth/passkeys/second-step/options"));
    EXPECT_FALSE(second.hasHeader("Authorization"));
    EXPECT_EQ(second.body, QByteArray(R"({"pending_authentication_token":"pending-1"})"));
}

TEST_F(PasskeyEndpointsTest, RegistersAndListsPasskeysWithTheBearerToken) {
    EXPECT_TRUE(QCoro::waitFor(passkeys(*client)).empty());
    const auto options = QCoro::waitFor(passkeyRegistrationOptions(*client));
    EXPECT_EQ(options.rp.id, QStringLiteral("velto.test"));
    EXPECT_EQ(options.userIDData(), user.toUtf8());

    const Passkey::Registration registration{QByteArray("\xfb\xff\x01", 3), "{}", "attestation"};
    const auto added = QCoro::waitFor(registerPasskey(*client, registration, QStringLiteral("Velto on Studio")));
    EXPECT_EQ(added.id, QStringLiteral("-_8B"));
    EXPECT_EQ(added.name, QStringLiteral("Velto on Studio"));
    EXPECT_EQ(last(QStringLiteral("account/passkeys/registration/verify")).bearer(), tokens->load()->accessToken);

    const auto listed = QCoro::waitFor(passkeys(*client));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], added);
}

TEST_F(PasskeyEndpointsTest, UndecodableListNamesItsPath) {
    service.http().script("GET", service.v1(QStringLiteral("account/passkeys")),
                          HttpResponse::data({{{"id", "p"}, {"name", "n"}, {"device_type", "x"}}}));
    try {
        test::waitOrThrow(passkeys(*client));
        ADD_FAILURE() << "decoded a summary without created_at";
    } catch (const api::APIError& error) {
        EXPECT_EQ(error.kind(), api::APIError::Kind::network);
        EXPECT_EQ(error, api::VeltoClient::unexpectedResponse(QStringLiteral("account/passkeys")));
    }
}
