#include "accounts/model/Decode.h"
#include "accounts/model/Passkey.h"

#include <gtest/gtest.h>

using namespace velto::accounts;
using namespace velto::accounts::model;
using namespace velto::accounts::model::Passkey;
using nlohmann::json;

TEST(Passkey, Base64Url) {
    const QByteArray bytes("\xfb\xff\xfe", 3);  // standard Base64 "+//+"
    EXPECT_EQ(base64URLEncode(bytes), QStringLiteral("-__-"));
    EXPECT_EQ(base64URLDecode(QStringLiteral("-__-")), bytes);
    EXPECT_EQ(base64URLDecode(QStringLiteral("+//+")), bytes);
    EXPECT_EQ(base64URLDecode(QStringLiteral("YQ")), QByteArray("a"));
    EXPECT_EQ(base64URLDecode(QStringLiteral("YQ==")), QByteArray("a"));
    EXPECT_EQ(base64URLDecode(QStringLiteral("YWJjZGVmZ2hpamtsbW5vcHFy")).value().size(), 18);
    EXPECT_EQ(base64URLDecode(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA")).value().size(), 16);  // 22 chars, two "="
    EXPECT_EQ(base64URLDecode(QStringLiteral("AAAAA")), std::nullopt);  // 1 mod 4
    EXPECT_EQ(base64URLDecode(QStringLiteral("a*b=")), std::nullopt);
}

TEST(Passkey, CredentialBodies) {
    const QByteArray id("\xfb\xff\xfe\x01", 4);
    Assertion assertion{id, "{}", "auth", "sig", std::nullopt};
    const auto body = verifyBody(assertion);
    const auto& credential = body["response"];
    EXPECT_EQ(credential["id"], credential["rawId"]);
    EXPECT_EQ(credential["id"], "-__-AQ");
    EXPECT_EQ(credential["response"].size(), 3u);
    EXPECT_EQ(credential.dump(),
              R"({"id":"-__-AQ","rawId":"-__-AQ","type":"public-key","response":{"clientDataJSON":"e30",)"
              R"("authenticatorData":"YXV0aA","signature":"c2ln"},"clientExtensionResults":{},)"
              R"("authenticatorAttachment":"platform"})");
    assertion.userID = QByteArray("u");
    EXPECT_EQ(secondStepBody(QStringLiteral("pending"), assertion).dump().substr(0, 60),
              R"({"pending_authentication_token":"pending","response":{"id":")");
    EXPECT_EQ(secondStepBody(QStringLiteral("p"), assertion)["response"]["response"]["userHandle"], "dQ");
    EXPECT_EQ(pendingBody(QStringLiteral("p")).dump(), R"({"pending_authentication_token":"p"})");

    const auto registration = registrationBody({id, "{}", "att"}, QStringLiteral("Velto on Studio"));
    EXPECT_EQ(registration["name"], "Velto on Studio");
    EXPECT_EQ(registration["response"]["response"].dump(),
              R"({"clientDataJSON":"e30","attestationObject":"YXR0","transports":["internal","hybrid"]})");
    EXPECT_EQ(registration["response"]["clientExtensionResults"].dump(), "{}");
}

TEST(Passkey, DecodingOptionsAndSummaries) {
    const auto options = SignInOptions::fromJson(json::parse(R"({"challenge": "YQ", "rpId": "velto.example"})"));
    EXPECT_EQ(options.challengeData(), QByteArray("a"));
    EXPECT_THROW(SignInOptions::fromJson(json::parse(R"({"challenge": "YQ"})")), RecordError);

    const auto registration = RegistrationOptions::fromJson(json::parse(
        R"({"challenge": "YQ", "rp": {"name": "Velto"}, "user": {"id": "dQ", "name": "ada", "displayName": "Ada"}})"));
    EXPECT_FALSE(registration.rp.id);
    EXPECT_EQ(registration.userIDData(), QByteArray("u"));
    EXPECT_THROW(RegistrationOptions::fromJson(json::parse(R"({"challenge": "YQ", "rp": {"name": "V"}, "user": {"id": "dQ"}})")),
                 RecordError);

    const auto summary = Summary::fromJson(json::parse(
        R"({"id": "p1", "name": "Laptop", "device_type": "single_device", "created_at": "2025-03-04T09:15:30Z"})"));
    EXPECT_FALSE(summary.lastUsedAt);
    EXPECT_FALSE(summary.isSynced());
    EXPECT_TRUE(Summary::fromJson(json::parse(R"({"id": "p", "name": "n", "device_type": "multi_device",
        "created_at": "2025-03-04T09:15:30.5Z", "last_used_at": "2025-03-05T00:00:00Z"})")).isSynced());
    EXPECT_THROW(Summary::fromJson(json::parse(R"({"id": "p", "name": "n", "device_type": ""})")), RecordError);
}
