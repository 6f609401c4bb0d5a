// The development service's folder seed, served by the fake and read back with the folder records.
#include "ClientFixture.h"
#include "fakes/FolderRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace velto;
using namespace velto::api;
using namespace velto::api::testing;

namespace {

class FolderSeedTest : public ClientTest {
protected:
    FolderSeedTest() : folders(service) {
        const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
        std::ifstream in(std::string(root ? root : ".") + "/tests/fakes/seed/folders.json");
        EXPECT_TRUE(in.good());
        folders.seed(nlohmann::json::parse(in));
        signIn();
    }
    fakes::FolderRoutes folders;
};

template <class T, class P>
const T* find(const std::vector<T>& list, P predicate) {
    auto it = std::find_if(list.begin(), list.end(), predicate);
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

TEST_F(FolderSeedTest, ServesWhatTheAppShows) {
    const auto mine = wait(client->folders(FolderListScope::joined, true));
    const Folder* acme = find(mine, [](const Folder& f) { return f.id == QLatin1String("fld_acme"); });
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->qualifiedName(), QStringLiteral("Clients \u203A Acme"));
    EXPECT_TRUE(find(mine, [](const Folder& f) { return f.isArchived(); }));
    const Folder* team = find(mine, [](const Folder& f) { return f.id == QLatin1String("fld_team"); });
    ASSERT_TRUE(team);
    EXPECT_EQ(team->calendarUids, std::vector<QString>{QStringLiteral("series-weekly-standup")});
    ASSERT_TRUE(team->link);
    EXPECT_EQ(team->link->status, FolderLink::Status::active);
    EXPECT_TRUE(team->recapDestination);
    EXPECT_EQ(team->meetingCount, 3);
    EXPECT_EQ(team->openActionCount, 2);

    const auto browse = wait(client->folders(FolderListScope::browse, false));
    ASSERT_EQ(browse.size(), 1u);
    EXPECT_TRUE(browse[0].canJoin.available);

    const auto detail = wait(client->folderDetail(QStringLiteral("fld_team")));
    EXPECT_EQ(detail.meetings.size(), 3u);
    EXPECT_FALSE(detail.openActions.empty());
    EXPECT_FALSE(detail.lastDecisions.empty());
    // The owner has a row of their own: not listed again among the members.
    ASSERT_EQ(detail.members.size(), 1u);
    EXPECT_NE(detail.members[0].userId, team->ownerUserId.value_or(QString()));
    EXPECT_TRUE(find(detail.groups, [](const FolderGroup& g) { return g.managedByDirectory; }));
    const auto clients = wait(client->folderDetail(QStringLiteral("fld_clients")));
    ASSERT_EQ(clients.subfolders.size(), 1u);
    EXPECT_EQ(clients.subfolders[0].name, QStringLiteral("Acme"));

    const auto groups = wait(client->organizationGroups());
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_TRUE(find(groups, [](const OrganizationGroup& g) { return g.managedByDirectory; }));
    EXPECT_EQ(wait(client->searchOrganizationMembers(QString())).size(), 3u);  // the invited one is not active

    const auto filings = wait(client->folderFilings(QStringLiteral("wm_standup_0310")));
    const FolderFiling* teamChoice = find(filings, [](const FolderFiling& f) { return f.folderId == QLatin1String("fld_team"); });
    ASSERT_TRUE(teamChoice);
    EXPECT_TRUE(teamChoice->contains);
    EXPECT_TRUE(teamChoice->followsSeries);
    const FolderFiling* acmeChoice = find(filings, [](const FolderFiling& f) { return f.folderId == QLatin1String("fld_acme"); });
    ASSERT_TRUE(acmeChoice);
    EXPECT_EQ(acmeChoice->displayName(), QStringLiteral("Clients \u203A Acme"));
    EXPECT_FALSE(find(filings, [](const FolderFiling& f) { return f.folderId == QLatin1String("fld_offsite"); }));
}
