// The account endpoints and the choice-list records.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

using namespace velto::api;
using namespace velto::api::testing;

TEST_F(ClientTest, AccountLanguageNameDeletionAndPushToken) {
    signIn();
    EXPECT_EQ(wait(client->account()), AccountLanguage{});
    EXPECT_EQ(wait(client->updateLanguage(QStringLiteral("de"))), AccountLanguage{"de"});
    EXPECT_EQ(lastTo("PATCH", "account").body, R"({"locale":"de"})");
    EXPECT_EQ(wait(client->account()), AccountLanguage{"de"});
    EXPECT_EQ(wait(client->updateLanguage(std::nullopt)), AccountLanguage{});
    EXPECT_EQ(lastTo("PATCH", "account").body, R"({"locale":null})");

    const auto state = wait(client->updateName("Ada", ""));
    EXPECT_EQ(lastTo("PATCH", "account").body, R"({"first_name":"Ada","last_name":""})");
    EXPECT_EQ(state.user.firstName, "Ada");
    EXPECT_EQ(service.http().requests().last().path, "/v1/state");

    EXPECT_EQ(wait(client->oneSignalToken()), std::nullopt);
    service.userByEmail("ada@example.com")->pushToken = "push-1";
    EXPECT_EQ(wait(client->oneSignalToken()), "push-1");
    wait(client->deleteAccount());
    EXPECT_TRUE(service.userByEmail("ada@example.com")->deleted);
}

TEST_F(ClientTest, AccountAnswersDecodeStrictly) {
    signIn();
    service.http().script("GET", service.v1("account"), HttpResponse::json(200, {{"locale", "de"}}));
    const auto error = failure<APIError>(client->account());
    EXPECT_EQ(error, VeltoClient::unexpectedResponse("account"));
    service.http().script("PATCH", service.v1("account"), HttpResponse::error(422, "bad", "No"));
    EXPECT_EQ(failure<APIError>(client->updateName("A", "B")), APIError::server(422, "No"));
    EXPECT_EQ(service.http().count("GET", service.v1("state")), 0);
}

TEST(ChoiceList, LenientWhereItSaysSo) {
    auto decode = [](const char* text) { return ChoiceList::fromJson(nlohmann::json::parse(text)); };
    const auto bare = decode(R"({"choices":[{"id":"doc-1"}]})");
    ASSERT_EQ(bare.choices.size(), 1u);
    EXPECT_EQ(bare.choices[0].title, "doc-1");
    EXPECT_FALSE(bare.choices[0].availability.available);
    EXPECT_FALSE(bare.choices[0].recommended);
    EXPECT_EQ(bare.empty, std::nullopt);

    const auto good = decode(R"({"choices":[{"id":"a","title":"A","available":true,"recommended":true,"integration_slug":"notion"}],
                                 "empty":{"available":false,"message":"ignored"}})");
    EXPECT_TRUE(good.choices[0].availability.available);
    EXPECT_TRUE(good.choices[0].recommended);
    EXPECT_EQ(good.empty, std::nullopt);

    EXPECT_EQ(decode("{}"), ChoiceList{});
    const auto none = decode(R"({"choices":[],"empty":{"available":false,"message":"Connect Notion"}})");
    ASSERT_TRUE(none.empty);
    EXPECT_EQ(none.empty->message, "Connect Notion");
    EXPECT_EQ(decode(R"({"choices":null,"empty":{"available":"no"}})").empty, std::nullopt);

    EXPECT_THROW(decode(R"({"choices":[{"title":"no id"}]})"), std::exception);
    EXPECT_THROW(decode(R"({"choices":[{"id":"a","available":"yes"}]})"), std::exception);
    EXPECT_THROW(VeltoClient::decodeData<ChoiceList>(R"({"data":{"choices":[{}]}})", "integrations/document-targets"), APIError);
}
