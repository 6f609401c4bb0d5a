#include "accounts/model/AccountRecords.h"

#include <gtest/gtest.h>

using namespace velto::accounts;
using namespace velto::accounts::model;
using nlohmann::json;

namespace {
AccountState::User user(std::optional<QString> first, std::optional<QString> last, std::optional<QString> email) {
    return {QStringLiteral("u1"), std::move(first), std::move(last), std::move(email), std::nullopt};
}
AccountState state(const char* text) { return AccountState::fromJson(json::parse(text)); }
}  // namespace

TEST(AccountStateUser, DisplayName) {
    struct Case {
        std::optional<QString> first, last, email;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral(" \tAda\u00a0"), std::nullopt, QStringLiteral("a@x.y"), QStringLiteral("Ada")},
        {QStringLiteral("Ada"), QStringLiteral(" Lovelace "), std::nullopt, QStringLiteral("Ada Lovelace")},
        {QStringLiteral("  "), QStringLiteral(""), QStringLiteral("a@x.y"), QStringLiteral("a@x.y")},
        {std::nullopt, std::nullopt, QStringLiteral(" a@x.y"), QStringLiteral(" a@x.y")},
        {std::nullopt, std::nullopt, std::nullopt, QString()},
        {QStringLiteral("Ada\n"), std::nullopt, std::nullopt, QStringLiteral("Ada\n")},  // line breaks stay
        {std::nullopt, QStringLiteral("\u2003Byron"), std::nullopt, QStringLiteral("Byron")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(user(c.first, c.last, c.email).displayName(), c.expected) << qPrintable(c.expected);
    }
}

TEST(AccountState, CapabilityTests) {
    const auto noMap = state(R"({"user": {"id": "u"}})");
    EXPECT_TRUE(noMap.can(QStringLiteral("meetings.record")));
    EXPECT_FALSE(noMap.can(QStringLiteral("organization.update")));  // managing the workspace needs the map's word
    EXPECT_FALSE(noMap.canInTeam(QStringLiteral("organization.delete")));

    const auto emptyMap = state(R"({"user": {"id": "u"}, "capabilities": {}})");
    EXPECT_FALSE(emptyMap.can(QStringLiteral("meetings.record")));

    const auto personal = state(R"({"user": {"id": "u"}, "organization": {"id": "o", "name": "Mine", "kind": "personal"},
                                    "capabilities": {"organization.delete": true, "notes.view": false}})");
    EXPECT_TRUE(personal.can(QStringLiteral("organization.delete")));
    EXPECT_FALSE(personal.can(QStringLiteral("notes.view")));
    EXPECT_FALSE(personal.canInTeam(QStringLiteral("organization.delete")));

    const auto team = state(R"({"user": {"id": "u"}, "organization": {"id": "o", "name": "Crew", "kind": "team"},
                                "capabilities": {"organization.delete": true}})");
    EXPECT_TRUE(team.canInTeam(QStringLiteral("organization.delete")));
    EXPECT_FALSE(team.canInTeam(QStringLiteral("organization.transfer")));
}

TEST(AccountState, DecodesStrictlyExceptTheFolderFeature) {
    for (const char* folder : {R"(3)", R"({"reason": "x"})", R"({"available": "yes"})"}) {
        const auto decoded = state((std::string(R"({"user": {"id": "u"}, "can_create_folder": )") + folder + "}").c_str());
        EXPECT_FALSE(decoded.canCreateFolder) << folder;
        EXPECT_EQ(decoded.user.id, QStringLiteral("u"));
    }
    EXPECT_TRUE(state(R"({"user": {"id": "u"}, "can_create_folder": {"available": true}})").canCreateFolder);

    const char* malformed[] = {
        R"({})",
        R"({"user": {"email": "a@x.y"}})",
        R"({"user": {"id": "u", "email_verified_at": "2025-03-04"}})",
        R"({"user": {"id": "u"}, "organization": {"id": "o", "name": "n"}})",
        R"({"user": {"id": "u"}, "capabilities": {"a": 1}})",
        R"({"user": {"id": "u"}, "capabilities": []})",
    };
    for (const char* text : malformed) EXPECT_THROW(state(text), RecordError) << text;
}

TEST(AccountState, EncodesInOrderAndReadsBackEqual) {
    const auto original = state(R"({"user": {"id": "u", "first_name": "Ada", "email": "a@x.y",
                                             "email_verified_at": "2025-03-04T09:15:30.250Z", "extra": 1},
                                    "organization": {"id": "o", "name": "Crew", "kind": "team"},
                                    "capabilities": {"b": true, "a": false},
                                    "can_create_folder": {"available": false, "message": "No"}})");
    EXPECT_FALSE(original.user.needsEmailVerification());
    const auto encoded = original.toJson();
    EXPECT_EQ(encoded["user"].dump(),
              R"({"id":"u","email":"a@x.y","first_name":"Ada","email_verified_at":"2025-03-04T09:15:30.250Z"})");
    std::vector<std::string> keys;
    for (auto it = encoded.begin(); it != encoded.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"user", "organization", "capabilities", "can_create_folder"}));
    EXPECT_EQ(AccountState::fromJson(json::parse(encoded.dump())), original);

    const auto bare = state(R"({"user": {"id": "u"}})");
    EXPECT_TRUE(bare.user.needsEmailVerification());
    EXPECT_EQ(bare.toJson().dump(), R"({"user":{"id":"u"}})");
}

TEST(RequestBodies, KeysInWireOrder) {
    EXPECT_EQ((SignupRequest{"Ada", "Lovelace", "a@x.y", "pw"}.toJson().dump()),
              R"({"email":"a@x.y","password":"pw","first_name":"Ada","last_name":"Lovelace"})");
    EXPECT_EQ((LoginRequest{"a@x.y", "pw"}.toJson().dump()), R"({"email":"a@x.y","password":"pw"})");
    EXPECT_EQ((EmailBody{"a@x.y"}.toJson().dump()), R"({"email":"a@x.y"})");
    EXPECT_EQ((EmailCodeBody{"a@x.y", "123"}.toJson().dump()), R"({"email":"a@x.y","code":"123"})");
    EXPECT_EQ((TwoStepSignInRequest{"p", "123"}.toJson().dump()), R"({"pending_authentication_token":"p","code":"123"})");
}
