// Workspaces, members and roles; device accounts.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

TEST(Organization, MemberPathPagesAndSearch) {
    const QString base = "organizations/members?status=active&limit=50&page=";
    EXPECT_EQ(VeltoClient::workspaceMembersPath(0, ""), base + "1");
    EXPECT_EQ(VeltoClient::workspaceMembersPath(-3, "  \n "), base + "1");
    EXPECT_EQ(VeltoClient::workspaceMembersPath(2, " ann lee "), base + "2&search=ann%20lee");
    EXPECT_EQ(VeltoClient::workspaceMembersPath(1, "a.b"), base + "1&search=a%2Eb");
    EXPECT_EQ(VeltoClient::workspaceMembersPath(1, "o'neil"), base + "1&search=o%27neil");
    EXPECT_EQ(VeltoClient::workspaceMembersPath(1, "é+@"), base + "1&search=%C3%A9%2B%40");
}

TEST(Organization, MemberNamesAndRoles) {
    auto member = [](const char* text) { return WorkspaceSettingsMember::fromJson(json::parse(text)); };
    EXPECT_EQ(member(R"({"id":"m","user":{"id":"u","first_name":"Ann","last_name":"Lee","email":"a@x"}})").displayName(), "Ann Lee");
    EXPECT_EQ(member(R"({"id":"m","first_name":" ","user":{"id":"u","first_name":"Ann","email":"a@x"}})").displayName(), "a@x");
    EXPECT_EQ(member(R"({"id":"m","user":{"id":"u","email":"a@x"}})").roleNames(), "");
    EXPECT_EQ(member(R"({"id":"m","user":{"id":"u","email":"a@x"},"roles":[{"role":{"id":"1","name":"Admin","slug":"admin"}},
                      {"role":{"id":"2","name":"Member","slug":"member","grantable":true}}]})").roleNames(), "Admin, Member");
    EXPECT_THROW(WorkspaceSettingsRole::fromJson(json::parse(R"({"id":"1","name":"Admin"})")), std::exception);
    EXPECT_EQ(WorkspaceSettingsRole::fromJson(json::parse(R"({"id":"1","name":"A","slug":"a"})")).grantable, std::nullopt);
    EXPECT_FALSE(WorkspaceSummary::fromJson(json::parse(R"({"id":"o","name":"T","kind":null})")).isPersonal());
    EXPECT_FALSE(WorkspaceSummary::fromJson(json::parse(R"({"id":"o","name":"T","kind":"team"})")).isPersonal());
    EXPECT_TRUE(WorkspaceSummary::fromJson(json::parse(R"({"id":"o","name":"T","kind":"personal"})")).isPersonal());
}

TEST_F(ClientTest, WorkspaceListAndSwitchCarryTheRefreshToken) {
    EXPECT_EQ(failure<APIError>(client->workspaces()), APIError::unauthorized());
    EXPECT_EQ(failure<APIError>(client->selectWorkspace("org_2")), APIError::unauthorized());
    EXPECT_EQ(service.http().requests().size(), 0);

    const auto tokens = signIn();
    const auto list = wait(client->workspaces());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isPersonal());
    EXPECT_EQ(lastTo("GET", "organizations").header("Authorization"), "Bearer " + tokens.refreshToken.toUtf8());

    const auto state = wait(client->selectWorkspace("org_2"));
    EXPECT_EQ(lastTo("POST", "auth/select-organization").body, R"({"organization_id":"org_2"})");
    EXPECT_EQ(state.organization->id, "org_2");
    EXPECT_NE(store->load()->accessToken, tokens.accessToken);

    service.expireRefreshTokens();
    EXPECT_EQ(failure<APIError>(client->workspaces()), APIError::signInExpired("Please sign in again"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}

TEST_F(ClientTest, WorkspaceManagementBodies) {
    signIn();
    service.state["members"] = json::array({{{"id", "m1"}, {"user", {{"id", "u1"}, {"email", "a@x"}, {"first_name", "Ann"}, {"last_name", "Lee"}}}},
                                            {{"id", "m2"}, {"user", {{"id", "u2"}, {"email", "b@x"}}}}});
    EXPECT_EQ(wait(client->workspaceMembers(0, "ann lee")).size(), 1u);
    EXPECT_EQ(last().query("page"), "1");
    EXPECT_EQ(last().query("search"), "ann lee");
    service.state["roles"] = json::array({{{"id", "r"}, {"name", "Member"}, {"slug", "member"}, {"grantable", true}}});
    EXPECT_EQ(wait(client->workspaceRoles()).at(0).grantable, true);
    wait(client->renameWorkspace(""));
    EXPECT_EQ(lastTo("PATCH", "organizations/current").body, R"({"name":""})");
    wait(client->inviteToWorkspace("b@x", "Bo", "", "r"));
    EXPECT_EQ(lastTo("POST", "organizations/invitations").body, R"({"email":"b@x","first_name":"Bo","last_name":"","role_id":"r"})");
    wait(client->transferWorkspaceOwnership("m1"));
    EXPECT_EQ(lastTo("POST", "organizations/current/transfer-ownership").body, R"({"membership_id":"m1"})");
    wait(client->deleteWorkspace("Team"));
    EXPECT_EQ(lastTo("DELETE", "organizations/current").body, R"({"confirm_name":"Team"})");
}

TEST_F(ClientTest, DeviceAccountsCarryTheDeviceKey) {
    const auto tokens = signIn();
    wait(client->linkDeviceSession(false, std::nullopt));
    auto link = lastTo("POST", "auth/device/sessions");
    EXPECT_EQ(link.body, "{}");
    EXPECT_EQ(link.header("X-Device-Key"), "device-key-123");
    wait(client->linkDeviceSession(true, tokens.accessToken));
    EXPECT_EQ(lastTo("POST", "auth/device/sessions").body, R"({"switched":true})");

    const auto accounts = wait(client->deviceAccounts());
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].email, "ada@example.com");
    EXPECT_EQ(accounts[0].firstName, std::nullopt);
    EXPECT_EQ(wait(client->signOutAllDevices(tokens.refreshToken)), 1);
    EXPECT_EQ(lastTo("POST", "auth/device/sign-out-all").header("Authorization"), "Bearer " + tokens.refreshToken.toUtf8());

    service.http().script("POST", service.v1("auth/device/sign-out-all"), HttpResponse::data({{"ended", 1.5}}));
    EXPECT_EQ(failure<APIError>(client->signOutAllDevices(tokens.refreshToken)), VeltoClient::unexpectedResponse("auth/device/sign-out-all"));
    service.http().script("GET", service.v1("auth/device/accounts"),
                          HttpResponse::data({{"accounts", json::array({{{"session_id", "s"}, {"user_id", "u"}, {"signed_in", true}}})}}));
    EXPECT_EQ(failure<APIError>(client->deviceAccounts()), VeltoClient::unexpectedResponse("auth/device/accounts"));

    // A linking with a given token is not refreshed.
    service.expireAccessTokens();
    EXPECT_EQ(failure<APIError>(client->linkDeviceSession(false, tokens.accessToken)).kind(), APIError::Kind::unauthorized);
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    wait(client->linkDeviceSession(false, std::nullopt));  // stored token: refreshed once and re-sent
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);
}

TEST_F(ClientTest, WithoutADeviceKeyNothingIsSent) {
    signIn();
    VeltoClient keyless(service.rootUrl(), store, VeltoClient::sharedSession(), nullptr, "en");
    service.http().clearRequests();
    wait(keyless.linkDeviceSession(false, std::nullopt));
    EXPECT_EQ(failure<APIError>(keyless.deviceAccounts()), APIError::notFound());
    EXPECT_EQ(failure<APIError>(keyless.signOutAllDevices("r")), APIError::notFound());
    auto broken = std::make_shared<InMemoryDeviceKeyStore>();
    broken->setReadFails(true);
    VeltoClient unreadable(service.rootUrl(), store, VeltoClient::sharedSession(), broken, "en");
    EXPECT_EQ(failure<APIError>(unreadable.deviceAccounts()), APIError::notFound());
    EXPECT_EQ(service.http().requests().size(), 0);
}
