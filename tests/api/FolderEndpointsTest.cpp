// Folder operations against the fake service's folder model: the request each one sends (method,
// encoded path and query, exact body), and how answers that cannot be read fail.
#include "FolderFixtures.h"
#include "ClientFixture.h"
#include "api/CoreStrings.h"
#include "fakes/FolderRoutes.h"
#include "api/VeltoClient.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace velto;
using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

namespace {

class FolderEndpointsTest : public ClientTest {
protected:
    FolderEndpointsTest() : folders(service) {
        folders.seed(folderFixture("service.json"));
        signIn();
    }

    template <class T>
    void run(QCoro::Task<T>&& task) {
        wait(std::move(task));
    }

    fakes::FolderRoutes folders;
};

const QString odd = QStringLiteral("a/b?c#d&e");
const char* oddPath = "folders/a%2Fb%3Fc%23d%26e";

}  // namespace

TEST_F(FolderEndpointsTest, EveryOperationSendsItsRequest) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        std::string target;  // below /v1/
        const char* body;    // exact JSON text, or empty for none
    };
    const QDateTime march = QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    const std::string p = oddPath;
    const std::vector<Case> cases = {
        {"folders", [&] { run(client->folders(FolderListScope::joined, false)); }, "GET", "folders", ""},
        {"folders, archived", [&] { run(client->folders(FolderListScope::joined, true)); }, "GET", "folders?include_archived=true", ""},
        {"browse, archived", [&] { run(client->folders(FolderListScope::browse, true)); }, "GET", "folders?scope=browse&include_archived=true", ""},
        {"all", [&] { run(client->folders(FolderListScope::all, false)); }, "GET", "folders?scope=all", ""},
        {"detail", [&] { run(client->folderDetail(odd)); }, "GET", p, ""},
        {"create a subfolder", [&] { run(client->createFolder(QStringLiteral("Acme"), {QStringLiteral("s1")}, FolderVisibility::organization, std::nullopt, QStringLiteral("f1"))); },
         "POST", "folders", R"({"name":"Acme","calendar_uids":["s1"],"parent_id":"f1"})"},
        {"create a folder", [&] { run(client->createFolder(QStringLiteral("Team"), {}, FolderVisibility::link, QStringLiteral("Ours"), std::nullopt)); },
         "POST", "folders", R"({"name":"Team","visibility":"link","description":"Ours","calendar_uids":[]})"},
        {"rename", [&] { run(client->updateFolder(odd, {.name = QStringLiteral("Renamed")})); }, "PATCH", p, R"({"name":"Renamed"})"},
        {"share", [&] { run(client->updateFolder(odd, {.visibility = FolderVisibility::organization, .generalRole = FolderRole::collaborator})); },
         "PATCH", p, R"({"visibility":"organization","general_role":"collaborator"})"},
        {"move to the top", [&] { run(client->moveFolder(odd, std::nullopt)); }, "PATCH", p, R"({"parent_id":null})"},
        {"join", [&] { run(client->joinFolder(QStringLiteral("f3"))); }, "POST", "folders/f3/join", ""},
        {"leave", [&] { run(client->leaveFolder(QStringLiteral("f3"))); }, "DELETE", "folders/f3/membership", ""},
        {"follow", [&] { run(client->followFolderSeries(odd, QStringLiteral("series/1"))); }, "POST", p + "/follow", R"({"series_uid":"series/1"})"},
        {"unfollow", [&] { run(client->unfollowFolderSeries(odd, QStringLiteral("series/1"))); }, "POST", p + "/unfollow", R"({"series_uid":"series/1"})"},
        {"file one", [&] { run(client->fileMeeting(QStringLiteral("m/1"), odd)); }, "PUT", p + "/meetings/m%2F1", ""},
        {"unfile one", [&] { run(client->unfileMeeting(QStringLiteral("m/1"), odd)); }, "DELETE", p + "/meetings/m%2F1", ""},
        {"file many", [&] { run(client->fileMeetings({QStringLiteral("m1"), QStringLiteral("m2")}, odd)); }, "POST", p + "/meetings", R"({"meeting_ids":["m1","m2"]})"},
        {"unfile many", [&] { run(client->unfileMeetings({}, odd)); }, "POST", p + "/meetings/remove", R"({"meeting_ids":[]})"},
        {"recap to", [&] { run(client->setFolderRecapDestination(odd, QStringLiteral("c1"), QStringLiteral("#team"), QStringLiteral("Team"))); },
         "PUT", p + "/recap-destination", R"({"connection_id":"c1","target":"#team","target_label":"Team"})"},
        {"recap without label", [&] { run(client->setFolderRecapDestination(odd, QStringLiteral("c1"), QStringLiteral("#team"), std::nullopt)); },
         "PUT", p + "/recap-destination", R"({"connection_id":"c1","target":"#team"})"},
        {"recap off", [&] { run(client->clearFolderRecapDestination(odd)); }, "DELETE", p + "/recap-destination", ""},
        {"member", [&] { run(client->setFolderMember(odd, QStringLiteral("u/2"), FolderRole::collaborator)); }, "PUT", p + "/members/u%2F2", R"({"role":"collaborator"})"},
        {"member out", [&] { run(client->removeFolderMember(odd, QStringLiteral("u/2"))); }, "DELETE", p + "/members/u%2F2", ""},
        {"group", [&] { run(client->setFolderGroup(odd, QStringLiteral("g1"), FolderRole::viewer)); }, "PUT", p + "/groups/g1", R"({"role":"viewer"})"},
        {"group out", [&] { run(client->removeFolderGroup(odd, QStringLiteral("g1"))); }, "DELETE", p + "/groups/g1", ""},
        {"link", [&] { run(client->createFolderLink(odd, FolderRole::viewer, march, 5)); }, "POST", p + "/link",
         R"({"role":"viewer","expires_at":"2025-03-01T09:30:00.000Z","max_uses":5})"},
        {"plain link", [&] { run(client->createFolderLink(odd, FolderRole::collaborator, std::nullopt, std::nullopt)); }, "POST", p + "/link", R"({"role":"collaborator"})"},
        {"link off", [&] { run(client->deleteFolderLink(odd)); }, "DELETE", p + "/link", ""},
        {"link preview", [&] { run(client->folderLinkPreview(QStringLiteral("tok/1?x"))); }, "GET", "folder-links/tok%2F1%3Fx", ""},
        {"join by link", [&] { run(client->joinFolderLink(QStringLiteral("tok/1?x"))); }, "POST", "folder-links/tok%2F1%3Fx/join", ""},
        {"transfer", [&] { run(client->transferFolder(odd, QStringLiteral("u/2"))); }, "POST", p + "/transfer", R"({"user_id":"u/2"})"},
        {"delete", [&] { run(client->deleteFolder(QStringLiteral("f2"))); }, "DELETE", "folders/f2", ""},
        {"member search", [&] { run(client->searchOrganizationMembers(QStringLiteral(" Zoë Smith&x=1 "))); }, "GET",
         "organizations/members?status=active&limit=200&search=Zo%C3%AB%20Smith%26x%3D1", ""},
        {"blank member search", [&] { run(client->searchOrganizationMembers(QStringLiteral(" \n "))); }, "GET", "organizations/members?status=active&limit=200", ""},
        {"groups", [&] { run(client->organizationGroups()); }, "GET", "groups", ""},
        {"filing choices", [&] { run(client->folderFilings(QStringLiteral("m/1&x=y"))); }, "GET", "folders/filing?meeting_id=m%2F1%26x%3Dy", ""},
    };
    for (const auto& c : cases) {
        service.http().clearRequests();
        try {
            c.call();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << " failed: " << e.what();
            continue;
        }
        const auto requests = service.http().requests();
        ASSERT_EQ(requests.size(), 1) << c.name;
        EXPECT_EQ(requests[0].method, c.method) << c.name;
        EXPECT_EQ(requests[0].target.toStdString(), "/v1/" + c.target) << c.name;
        EXPECT_EQ(requests[0].body.toStdString(), c.body) << c.name;
        EXPECT_EQ(requests[0].header("Content-Type").has_value(), *c.body != '\0') << c.name;
    }
}

TEST_F(FolderEndpointsTest, AnswersComeBackAsRecords) {
    const auto subfolder = wait(client->createFolder(QStringLiteral("Acme"), {}, FolderVisibility::link, std::nullopt, QStringLiteral("f1")));
    EXPECT_EQ(subfolder.qualifiedName(), QStringLiteral("Clients \u203A Acme"));
    EXPECT_EQ(subfolder.visibility, FolderVisibility::organization);  // a subfolder takes its parent's
    const auto clients = wait(client->folderDetail(QStringLiteral("f1")));
    ASSERT_EQ(clients.subfolders.size(), 1u);
    EXPECT_EQ(clients.subfolders[0].name, QStringLiteral("Acme"));

    const auto change = wait(client->fileMeetings({QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("nope")}, odd));
    EXPECT_EQ(change.added, std::vector<QString>{QStringLiteral("m2")});  // m1 was there already
    ASSERT_EQ(change.refused.size(), 1u);
    EXPECT_EQ(change.refused[0], (FolderMembershipChange::Refusal{QStringLiteral("nope"), FolderMembershipChange::Refusal::Reason::notFound}));

    const auto filings = wait(client->folderFilings(QStringLiteral("m2")));
    auto odds = std::find_if(filings.begin(), filings.end(), [](const FolderFiling& f) { return f.folderId == odd; });
    ASSERT_NE(odds, filings.end());
    EXPECT_TRUE(odds->contains);

    const auto people = wait(client->searchOrganizationMembers(QStringLiteral("zoë")));
    ASSERT_EQ(people.size(), 1u);  // the invited one is not active
    EXPECT_EQ(people[0].displayName(), QStringLiteral("Zoë Smith"));

    const auto preview = wait(client->folderLinkPreview(QStringLiteral("tok/1?x")));
    EXPECT_EQ(preview.folderName, QStringLiteral("Company"));
    EXPECT_TRUE(preview.canJoin.available);
    EXPECT_EQ(wait(client->joinFolderLink(QStringLiteral("tok/1?x"))).folderId, QStringLiteral("f3"));
    EXPECT_TRUE(wait(client->folderDetail(QStringLiteral("f3"))).folder.joined);

    auto browse = wait(client->folders(FolderListScope::browse, false));
    EXPECT_TRUE(browse.empty());  // the one organisation folder is joined now
    const auto active = wait(client->folders(FolderListScope::joined, false));
    EXPECT_TRUE(std::none_of(active.begin(), active.end(), [](const Folder& f) { return f.isArchived(); }));
}

// A workspace meeting that lists its folders keeps listing the ones it is filed in, one by one or
// many at once; one that lists none is left so.
TEST_F(FolderEndpointsTest, AMeetingsFolderListFollowsItsFilings) {
    service.state["workspace_meetings"] = json::array({{{"id", "m2"}, {"folder_ids", {"f9"}}}, {{"id", "m1"}}});
    const auto listed = [&] { return service.state["workspace_meetings"][0]["folder_ids"]; };
    run(client->fileMeeting(QStringLiteral("m2"), QStringLiteral("f1")));
    EXPECT_EQ(listed(), json({"f9", "f1"}));
    run(client->fileMeeting(QStringLiteral("m2"), QStringLiteral("f1")));
    EXPECT_EQ(listed(), json({"f9", "f1"}));
    run(client->unfileMeetings({QStringLiteral("m2")}, QStringLiteral("f1")));
    EXPECT_EQ(listed(), json({"f9"}));
    run(client->fileMeetings({QStringLiteral("m2"), QStringLiteral("m1")}, odd));
    EXPECT_EQ(listed(), json({"f9", odd.toStdString()}));
    run(client->unfileMeeting(QStringLiteral("m2"), odd));
    EXPECT_EQ(listed(), json({"f9"}));
    EXPECT_FALSE(service.state["workspace_meetings"][1].contains("folder_ids"));
}

TEST(FolderPaths, ListAndSearchQueries) {
    struct Case {
        QString got;
        const char* expected;
    };
    const Case cases[] = {
        {VeltoClient::foldersPath(FolderListScope::joined, false), "folders"},
        {VeltoClient::foldersPath(FolderListScope::all, true), "folders?scope=all&include_archived=true"},
        {VeltoClient::foldersPath(FolderListScope::browse, false), "folders?scope=browse"},
        // Only ASCII letters and digits stay as they are; the transport may show unreserved marks plainly.
        {VeltoClient::organizationMemberSearchPath(QStringLiteral("\tZoë Smith-Jones.\n")),
         "organizations/members?status=active&limit=200&search=Zo%C3%AB%20Smith%2DJones%2E"},
        {VeltoClient::organizationMemberSearchPath(QStringLiteral("   ")), "organizations/members?status=active&limit=200"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got.toStdString(), c.expected);
}

TEST_F(FolderEndpointsTest, UnreadAnswersPassOnAnyEmptySuccess) {
    for (const char* pattern : {"folders/{id}", "folders/{id}/membership", "folders/{id}/meetings/{meeting}"}) {
        service.http().script("DELETE", service.v1(QString::fromLatin1(pattern)), HttpResponse::empty(204));
        service.http().script("PUT", service.v1(QString::fromLatin1(pattern)), HttpResponse::text(200, "not json"));
    }
    EXPECT_NO_THROW(wait(client->deleteFolder(QStringLiteral("f1"))));
    EXPECT_NO_THROW(wait(client->leaveFolder(QStringLiteral("f1"))));
    EXPECT_NO_THROW(wait(client->unfileMeeting(QStringLiteral("m1"), QStringLiteral("f1"))));
    EXPECT_NO_THROW(wait(client->fileMeeting(QStringLiteral("m1"), QStringLiteral("f1"))));
}

TEST_F(FolderEndpointsTest, UnreadableAnswersAreUnexpectedNamingThePath) {
    const json badFolder = {{"id", "f9"}, {"name", "Bad"}};
    const json unknownKind = {{"id", "f9"}, {"name", "Bad"}, {"updated_at", "2025-03-01T09:30:00Z"}, {"meetings", json::array()},
                              {"open_actions", json::array({{{"id", "i"}, {"kind", "todo"}, {"text", "t"}, {"meeting_id", "m"},
                                                             {"meeting_title", "x"}, {"meeting_started_at", "2025-03-01T09:30:00Z"}}})},
                              {"last_decisions", json::array()}};
    struct Case {
        const char* name;
        const char* method;
        const char* pattern;
        HttpResponse answer;
        std::function<void()> call;
        QString path;
    };
    const std::vector<Case> cases = {
        {"an object without data", "GET", "folders/{id}", HttpResponse::json(200, json::object()),
         [&] { run(client->folderDetail(QStringLiteral("f1"))); }, QStringLiteral("folders/f1")},
        {"an empty body", "POST", "folders/{id}/join", HttpResponse::text(200, ""), [&] { run(client->joinFolder(QStringLiteral("f1"))); },
         QStringLiteral("folders/f1/join")},
        {"an open action of an unknown kind", "PATCH", "folders/{id}", HttpResponse::data(unknownKind),
         [&] { run(client->updateFolder(QStringLiteral("f1"), {.archived = true})); }, QStringLiteral("folders/f1")},
        {"one folder of the list that does not read", "GET", "folders", HttpResponse::data(json::array({badFolder})),
         [&] { run(client->folders(FolderListScope::browse, true)); }, QStringLiteral("folders?scope=browse&include_archived=true")},
        {"a group without an id", "GET", "groups", HttpResponse::data(json::array({{{"id", "g1"}}, {{"name", "x"}}})),
         [&] { run(client->organizationGroups()); }, QStringLiteral("groups")},
        {"a filing choice without a name", "GET", "folders/filing", HttpResponse::data(json::array({{{"folder_id", "f1"}}})),
         [&] { run(client->folderFilings(QStringLiteral("m1"))); }, QStringLiteral("folders/filing?meeting_id=m1")},
        {"a member without a user id", "GET", "organizations/members", HttpResponse::data(json::array({{{"id", "mem"}}})),
         [&] { run(client->searchOrganizationMembers(QStringLiteral("a"))); }, QStringLiteral("organizations/members?status=active&limit=200&search=a")},
        {"a change answer that is not an object", "POST", "folders/{id}/meetings", HttpResponse::data(json::array()),
         [&] { run(client->fileMeetings({QStringLiteral("m1")}, QStringLiteral("f1"))); }, QStringLiteral("folders/f1/meetings")},
    };
    for (const auto& c : cases) {
        service.http().script(c.method, service.v1(QString::fromLatin1(c.pattern)), c.answer);
        try {
            c.call();
            ADD_FAILURE() << c.name << ": did not fail";
        } catch (const APIError& error) {
            EXPECT_EQ(error.kind(), APIError::Kind::network) << c.name;
            EXPECT_EQ(error.text(), api::CoreStrings::apiErrorUnexpectedResponse(c.path)) << c.name;
        }
    }
}

TEST_F(FolderEndpointsTest, AnEmptyIdSendsNothing) {
    service.http().clearRequests();
    EXPECT_EQ(failure<APIError>(client->folderDetail(QString())).kind(), APIError::Kind::notFound);
    EXPECT_EQ(failure<APIError>(client->fileMeeting(QStringLiteral(".."), QStringLiteral("f1"))).kind(), APIError::Kind::notFound);
    EXPECT_TRUE(service.http().requests().isEmpty());
}

TEST_F(FolderEndpointsTest, TheServicesRefusalsPassThrough) {
    EXPECT_EQ(failure<APIError>(client->folderDetail(QStringLiteral("missing"))).kind(), APIError::Kind::notFound);
    // Company is the organisation's, not the user's to manage.
    EXPECT_EQ(failure<APIError>(client->updateFolder(QStringLiteral("f3"), {.name = QStringLiteral("Mine")})).kind(), APIError::Kind::forbidden);
}
