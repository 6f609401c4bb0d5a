// The filing sheet of a workspace meeting over the account store and the folder store on the fake
// service with its folder routes: what a load shows, filing, unfiling and joining, what a running
// change and the offline state disable, the series question with both answers, and the folder
// store's reload when the sheet goes.
#include "ui/workspace/WorkspaceFilingModel.h"
#include "WorkspaceFixture.h"

#include "core/AppStrings.h"
#include "fakes/FolderRoutes.h"
#include "folders/FolderStore.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "support/TempDir.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::core;
using namespace velto::ui::workspace;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json folder(const std::string& id, const std::string& name, json extra = json::object()) {
    json f = {{"id", id}, {"name", name}, {"visibility", "organization"}, {"joined", true}, {"can_manage", false},
              {"updated_at", "2026-12-01T00:00:00Z"}, {"meeting_ids", json::array()}, {"members", json::array()},
              {"groups", json::array()}, {"open_actions", json::array()}, {"last_decisions", json::array()}};
    f.update(extra);
    return f;
}

class WorkspaceFilingTest : public test::SignedInWorkspace {
protected:
    WorkspaceFilingTest() {
        library->setOwnerId(adaId);
        library->setOrganizationId(adaOrg);
        folderRoutes.seed({{"folders", json::array({
            folder("f_in", "Design", {{"meeting_ids", {"m1"}}, {"audience", "Everyone in the workspace"}}),
            folder("f_join", "Company", {{"joined", false}, {"can_join", {{"available", true}}},
                                         {"can_file", {{"available", false}, {"reason", "not_member"},
                                                       {"message", "Join the folder to file meetings"},
                                                       {"action", {{"kind", "join"}, {"label", "Join"}}}}}}),
            folder("f_refuses", "Leadership", {{"can_file", {{"available", false}, {"message", "Viewers can't file here"}}}}),
            folder("f_follows", "Clients", {{"can_manage", true}}),
            folder("f_hidden", "Elsewhere", {{"joined", false}}),
        })},
                           {"meetings", json::array({{{"id", "m1"}, {"title", "Weekly standup"},
                                                      {"started_at", "2026-12-08T09:00:00Z"}, {"series_uid", "s1"}}})}});
    }
    ~WorkspaceFilingTest() override { test::spinUntil([] { return false; }, 20); }

    std::unique_ptr<WorkspaceFilingModel> sheet(std::optional<QString> series = QStringLiteral("s1")) {
        return std::make_unique<WorkspaceFilingModel>(shared, &folders, QStringLiteral("m1"), QStringLiteral("Weekly standup"),
                                                      series, &connectivity);
    }
    void load(WorkspaceFilingModel& model) {
        model.appear();
        ASSERT_TRUE(test::spinUntil([&] { return model.loaded(); }, 5000));
    }
    void idle(WorkspaceFilingModel& model) {
        ASSERT_TRUE(test::spinUntil([&] { return !model.working(); }, 5000));
    }
    static QVariantMap row(const WorkspaceFilingModel& model, const QString& folderId) {
        for (const auto& r : model.rowList())
            if (r.toMap().value(QStringLiteral("folderId")) == folderId) return r.toMap();
        return {};
    }
    json& stored(const char* id) {
        for (auto& f : folderRoutes.organization(adaOrg)["folders"])
            if (f["id"] == id) return f;
        throw std::runtime_error("no such folder");
    }
    void goOffline() {
        monitor->update(false);
        ASSERT_TRUE(test::spinUntil([&] { return !connectivity.isOnline(); }, 3000));
    }

    fakes::FolderRoutes folderRoutes{service};
    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, nullptr, &preferences);
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    // The signed-in account's client, as the page hands it on.
    std::shared_ptr<api::VeltoClient> shared{client.get(), [](api::VeltoClient*) {}};
    folders::FolderStore folders{library.get(), shared, &connectivity};
};

// ---- What a load shows

TEST_F(WorkspaceFilingTest, ListsTheOfferedFoldersInTheServicesOrderEachWithItsOneControl) {
    auto model = sheet();
    EXPECT_FALSE(model->loaded());
    EXPECT_EQ(model->title(), AppStrings::workspaceDetailActionsFilingTitle(QStringLiteral("Weekly standup")));
    load(*model);
    QStringList ids;
    for (const auto& r : model->rowList()) ids << r.toMap().value(QStringLiteral("folderId")).toString();
    EXPECT_EQ(ids, (QStringList{"f_in", "f_join", "f_refuses", "f_follows"}));  // one not to be joined is left out

    const auto in = row(*model, QStringLiteral("f_in"));
    EXPECT_EQ(in.value("control"), "checkbox");
    EXPECT_TRUE(in.value("contains").toBool());
    EXPECT_TRUE(in.value("enabled").toBool());
    EXPECT_EQ(in.value("audience"), "Everyone in the workspace");
    const auto join = row(*model, QStringLiteral("f_join"));
    EXPECT_EQ(join.value("control"), "join");
    EXPECT_EQ(join.value("joinLabel"), "Join");
    EXPECT_EQ(join.value("message"), "Join the folder to file meetings");
    EXPECT_TRUE(join.value("enabled").toBool());
    const auto refuses = row(*model, QStringLiteral("f_refuses"));
    EXPECT_EQ(refuses.value("control"), "checkbox");
    EXPECT_FALSE(refuses.value("enabled").toBool());
    EXPECT_EQ(refuses.value("message"), "Viewers can't file here");
    EXPECT_TRUE(model->problemText().isEmpty());
}

TEST_F(WorkspaceFilingTest, AnEmptyAnswerAndAFailedLoadBothListNothingOnlyTheFailureSaysSo) {
    const struct {
        const char* name;
        HttpResponse answer;
        QString problem;
    } cases[] = {
        {"empty", HttpResponse::data(json::array()), QString()},
        {"failed", HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("Down")),
         strings::text("mac.workspace.detail.actions.filing_load_failed")},
    };
    for (const auto& c : cases) {
        service.http().script("GET", service.v1(QStringLiteral("folders/filing")), c.answer);
        auto model = sheet();
        load(*model);
        EXPECT_TRUE(model->rowList().isEmpty()) << c.name;
        EXPECT_EQ(model->problemText(), c.problem) << c.name;
    }
}

TEST_F(WorkspaceFilingTest, AnAnswerThatComesAfterTheSheetWentIsDropped) {
    service.http().script("GET", service.v1(QStringLiteral("folders/filing")), [](const fakes::HttpRequest&) {
        auto answer = HttpResponse::data(json::array());
        answer.delayMs = 300;
        return answer;
    });
    auto model = sheet();
    model->appear();
    model->disappear();
    test::spinFor(600);
    EXPECT_FALSE(model->loaded());
}

// ---- Changes

TEST_F(WorkspaceFilingTest, FilingAndUnfilingGoToTheServiceAndTheListIsReadAgain) {
    auto model = sheet();
    load(*model);
    model->toggleFiling(QStringLiteral("f_in"));
    idle(*model);
    EXPECT_EQ(count("DELETE", "folders/f_in/meetings/m1"), 1);
    EXPECT_FALSE(row(*model, QStringLiteral("f_in")).value("contains").toBool());
    EXPECT_FALSE(model->asksToFollow()) << "unfiling never asks";

    model->toggleFiling(QStringLiteral("f_in"));
    idle(*model);
    EXPECT_EQ(count("PUT", "folders/f_in/meetings/m1"), 1);
    EXPECT_TRUE(row(*model, QStringLiteral("f_in")).value("contains").toBool());
    EXPECT_FALSE(model->asksToFollow()) << "the service does not offer to follow there";
}

TEST_F(WorkspaceFilingTest, ARefusedFeatureSendsNothingAndAFailedChangeSaysWhyAndKeepsTheRows) {
    auto model = sheet();
    load(*model);
    model->toggleFiling(QStringLiteral("f_refuses"));
    test::spinFor(50);
    EXPECT_EQ(count("PUT", "folders/f_refuses/meetings/m1"), 0);

    service.http().script("PUT", service.v1(QStringLiteral("folders/f_follows/meetings/m1")),
                          HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("The folder is locked")));
    const auto before = model->rows();
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    EXPECT_TRUE(model->problemText().contains(QStringLiteral("The folder is locked"))) << model->problemText().toStdString();
    EXPECT_EQ(model->rows(), before);
    EXPECT_FALSE(row(*model, QStringLiteral("f_follows")).value("contains").toBool());

    // The line stays through a reload and goes when the next change starts.
    test::waitOrThrow(model->loadFilings());
    EXPECT_FALSE(model->problemText().isEmpty());
    model->toggleFiling(QStringLiteral("f_in"));
    EXPECT_TRUE(model->problemText().isEmpty());
    idle(*model);
}

TEST_F(WorkspaceFilingTest, AJoinRowJoinsReloadsAndLeavesTheMeetingUnfiled) {
    auto model = sheet();
    load(*model);
    model->joinAndReload(QStringLiteral("f_join"));
    idle(*model);
    EXPECT_EQ(count("POST", "folders/f_join/join"), 1);
    EXPECT_EQ(count("PUT", "folders/f_join/meetings/m1"), 0);
    const auto joined = row(*model, QStringLiteral("f_join"));
    EXPECT_EQ(joined.value("control"), "checkbox");
    EXPECT_FALSE(joined.value("contains").toBool());
    EXPECT_TRUE(joined.value("enabled").toBool());
}

TEST_F(WorkspaceFilingTest, WhileOneRowWorksEveryCheckboxAndJoinButtonIsDisabled) {
    auto model = sheet();
    load(*model);
    service.http().script("PUT", service.v1(QStringLiteral("folders/f_follows/meetings/m1")), [](const fakes::HttpRequest&) {
        auto answer = HttpResponse::empty(204);
        answer.delayMs = 300;
        return answer;
    });
    model->toggleFiling(QStringLiteral("f_follows"));
    EXPECT_EQ(model->workingText(), QStringLiteral("f_follows"));
    for (const auto& r : model->rowList()) {
        const auto m = r.toMap();
        if (m.value("folderId") == "f_follows") EXPECT_EQ(m.value("control"), "progress");
        else EXPECT_FALSE(m.value("enabled").toBool()) << m.value("folderId").toString().toStdString();
    }
    EXPECT_EQ(model->rowList().size(), 4) << "every row stays";
    idle(*model);
    EXPECT_TRUE(row(*model, QStringLiteral("f_in")).value("enabled").toBool());
}

TEST_F(WorkspaceFilingTest, OfflineEveryControlIsDisabledAndACheckboxSendsNothing) {
    auto model = sheet();
    load(*model);
    goOffline();
    EXPECT_FALSE(model->online());
    for (const auto& r : model->rowList()) EXPECT_FALSE(r.toMap().value("enabled").toBool());
    model->toggleFiling(QStringLiteral("f_follows"));
    model->toggleFiling(QStringLiteral("f_in"));
    test::spinFor(50);
    EXPECT_EQ(count("PUT", "folders/f_follows/meetings/m1"), 0);
    EXPECT_EQ(count("DELETE", "folders/f_in/meetings/m1"), 0);
    EXPECT_FALSE(model->working());
}

// ---- The series question

TEST_F(WorkspaceFilingTest, FilingWhereTheServiceOffersToFollowAsksAndNoAsksAgainNextTime) {
    auto model = sheet();
    load(*model);
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    ASSERT_TRUE(model->asksToFollow());
    EXPECT_EQ(model->followBody(), AppStrings::foldersFollowBody(QStringLiteral("Weekly standup"), QStringLiteral("Clients")));

    model->declineFollow();
    EXPECT_FALSE(model->asksToFollow());
    EXPECT_EQ(count("POST", "folders/f_follows/follow"), 0);
    model->toggleFiling(QStringLiteral("f_follows"));  // out again: no question
    idle(*model);
    EXPECT_FALSE(model->asksToFollow());
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    EXPECT_TRUE(model->asksToFollow());
}

TEST_F(WorkspaceFilingTest, NoQuestionWhenTheReloadedListNoLongerHoldsTheFolder) {
    auto model = sheet();
    load(*model);
    service.http().script("GET", service.v1(QStringLiteral("folders/filing")), HttpResponse::data(json::array()));
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    EXPECT_FALSE(model->asksToFollow());
}

TEST_F(WorkspaceFilingTest, YesFollowsTheSeriesThroughTheFolderStoreAndReloads) {
    auto model = sheet();
    load(*model);
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    ASSERT_TRUE(model->asksToFollow());
    const int loads = count("GET", "folders/filing");
    model->followSeries();
    EXPECT_FALSE(model->asksToFollow());
    ASSERT_TRUE(test::spinUntil([&] { return count("GET", "folders/filing") > loads; }, 5000));
    EXPECT_EQ(stored("f_follows")["calendar_uids"], json::array({"s1"}));
    ASSERT_TRUE(folders.followUndo().offering());
    EXPECT_EQ(folders.followUndo().folderName(), QStringLiteral("Clients"));
    EXPECT_TRUE(model->problemText().isEmpty());
}

TEST_F(WorkspaceFilingTest, WithoutASeriesTheMeetingIsFetchedAndWithoutOneThereNothingHappens) {
    service.state["workspace_meetings"] = json::array(
        {{{"id", "m1"}, {"user_id", "usr_x"}, {"title", "Weekly standup"}, {"kind", "meeting"},
          {"started_at", "2026-12-08T09:00:00Z"}, {"has_note", false}, {"segment_count", 0}, {"series_uid", "s1"}}});
    for (const bool hasSeries : {true, false}) {
        if (!hasSeries) service.state["workspace_meetings"][0].erase("series_uid");
        stored("f_follows")["calendar_uids"] = json::array();
        stored("f_follows")["meeting_ids"] = json::array();
        auto model = sheet(std::nullopt);
        load(*model);
        model->toggleFiling(QStringLiteral("f_follows"));
        idle(*model);
        ASSERT_TRUE(model->asksToFollow()) << hasSeries;
        const int fetches = count("GET", "meetings/m1");
        const int loads = count("GET", "folders/filing");
        model->followSeries();
        ASSERT_TRUE(test::spinUntil([&] { return count("GET", "meetings/m1") > fetches; }, 5000)) << hasSeries;
        test::spinFor(200);
        EXPECT_EQ(stored("f_follows")["calendar_uids"].size(), hasSeries ? 1u : 0u);
        EXPECT_EQ(count("GET", "folders/filing") > loads, hasSeries);
    }
}

// Mended: the folder store keeps a failed follow in its own problem, which nothing showed while
// the sheet covered the window.
TEST_F(WorkspaceFilingTest, AFailedFollowIsShownInTheProblemLine) {
    auto model = sheet();
    load(*model);
    model->toggleFiling(QStringLiteral("f_follows"));
    idle(*model);
    ASSERT_TRUE(model->asksToFollow());
    service.http().script("POST", service.v1(QStringLiteral("folders/f_follows/follow")),
                          HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("Calendar unreachable")));
    const int loads = count("GET", "folders/filing");
    model->followSeries();
    ASSERT_TRUE(test::spinUntil([&] { return count("GET", "folders/filing") > loads; }, 5000));
    ASSERT_TRUE(test::spinUntil([&] { return !model->problemText().isEmpty(); }, 2000));
    EXPECT_EQ(model->problemText(), folders.problemText());
    EXPECT_TRUE(model->problemText().contains(QStringLiteral("Calendar unreachable")));
    EXPECT_FALSE(folders.followUndo().offering());
}

// ---- Leaving

TEST_F(WorkspaceFilingTest, ClosingTheSheetRefreshesTheFolderStore) {
    auto model = sheet();
    load(*model);
    const int lists = count("GET", "folders");
    QSignalSpy closing(model.get(), &WorkspaceFilingModel::dismissed);
    model->done();
    EXPECT_EQ(closing.count(), 1);
    model->disappear();
    ASSERT_TRUE(test::spinUntil([&] { return count("GET", "folders") > lists; }, 5000));
}

}  // namespace
