// The workspace settings page's model over the account store signed in on the fake service: the
// list and the switch, the members with their search and pages, and the user's role.
#include "ui/workspace/WorkspaceSettingsModel.h"
#include "WorkspaceFixture.h"

using namespace velto;
using namespace velto::ui::workspace;
using Recorder = ui::shell::CaptureRecorder::State;
using namespace std::chrono_literals;

namespace {

nlohmann::json memberRecord(int n, const std::string& email, const std::string& role = "Member") {
    const std::string id = "mem_" + std::to_string(n);
    return {{"id", id},
            {"status", "active"},
            {"user", {{"id", "usr_member_" + std::to_string(n)}, {"email", email}, {"first_name", "Person"}, {"last_name", std::to_string(n)}}},
            {"roles", nlohmann::json::array({{{"role", {{"id", "role_member"}, {"name", role}, {"slug", "member"}}}}})}};
}

class WorkspaceSettingsTest : public test::SignedInWorkspace {
protected:
    WorkspaceSettingsTest() {
        auto members = nlohmann::json::array();
        members.push_back({{"id", "mem_ada"},
                           {"status", "active"},
                           {"user", {{"id", adaId.toStdString()}, {"email", "ada@example.com"}}},
                           {"roles", nlohmann::json::array({{{"role", {{"id", "role_admin"}, {"name", "Admin"}, {"slug", "admin"}}}}})}});
        for (int i = 1; i < 60; ++i) members.push_back(memberRecord(i, "person" + std::to_string(i) + "@example.com"));
        service.state["members"] = members;
        model = std::make_unique<WorkspaceSettingsModel>(*store, &recorder, [this] { return waiting; }, &clock);
    }
    QList<fakes::HttpRequest> memberRequests() {
        QList<fakes::HttpRequest> out;
        for (const auto& r : service.http().requests("GET", service.v1(QStringLiteral("organizations/members"))))
            if (r.query(QStringLiteral("search")) != QStringLiteral("ada@example.com")) out << r;
        return out;
    }
    int listRequests() { return service.http().count("GET", service.v1(QStringLiteral("organizations"))); }
    void showAndSettle() {
        model->appear();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !model->loadingWorkspaces() && !model->loadingMembers() && model->myRole().has_value();
        }));
    }
    void slowMembers(int ms, int times = 1) {
        service.http().script("GET", service.v1(QStringLiteral("organizations/members")), [this, ms](const fakes::HttpRequest& r) {
            return service.http().routeAnswer(r).after(ms);
        }, times);
    }

    std::map<QString, int> waiting{{QStringLiteral("org_engines"), 3}};
    std::unique_ptr<WorkspaceSettingsModel> model;
};

TEST_F(WorkspaceSettingsTest, ShowingLoadsTheListTheRoleAndTheFirstTenMembers) {
    showAndSettle();
    EXPECT_TRUE(model->isTeam());
    EXPECT_TRUE(model->canInvite());
    EXPECT_EQ(*model->myRole(), QStringLiteral("Admin"));
    ASSERT_EQ(model->otherWorkspaces().size(), 2u);
    EXPECT_EQ(model->otherWorkspaces()[0].id, QStringLiteral("org_engines"));
    EXPECT_EQ(model->waiting().at(QStringLiteral("org_engines")), 3);
    EXPECT_EQ(model->members().size(), 50u);
    EXPECT_EQ(model->visibleMembersList().size(), 10);
    EXPECT_TRUE(model->canLoadMore());
    EXPECT_TRUE(model->showsMoreButton());
}

TEST_F(WorkspaceSettingsTest, AWorkspaceChangeClosesTheSheetsAndLoadsEverythingAgain) {
    showAndSettle();
    model->setQuery(QStringLiteral("person1"));
    clock.advance(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers() && model->members().size() == 11u; }));
    model->setRenaming(true);
    model->setInviting(true);
    const int lists = listRequests(), loads = int(memberRequests().size());
    model->switchTo(QStringLiteral("org_engines"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->organizationId() == QStringLiteral("org_engines"); }));
    EXPECT_FALSE(model->renaming());
    EXPECT_FALSE(model->inviting());
    EXPECT_TRUE(model->query().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers() && model->members().size() == 50u; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->switching() && !model->loadingWorkspaces(); }));
    EXPECT_GT(listRequests(), lists);
    EXPECT_GT(int(memberRequests().size()), loads);
    ASSERT_EQ(model->otherWorkspaces().size(), 2u);
    EXPECT_EQ(model->otherWorkspaces()[0].id, adaOrg);
}

TEST_F(WorkspaceSettingsTest, AFailedListLoadKeepsTheCachedListAndRetryClearsTheFailureAtOnce) {
    test::waitOrThrow(store->loadWorkspaces());
    const auto cached = store->workspaces();
    ASSERT_EQ(cached.size(), 3u);
    service.http().script("GET", service.v1(QStringLiteral("organizations")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")), 2);
    showAndSettle();
    EXPECT_TRUE(model->workspaceListFailure().has_value());
    EXPECT_EQ(model->workspaceList(), cached);
    model->retryWorkspaceList();
    EXPECT_FALSE(model->workspaceListFailure().has_value());
    EXPECT_TRUE(model->loadingWorkspaces());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->loadingWorkspaces(); }));
    EXPECT_TRUE(model->workspaceListFailure().has_value());
    EXPECT_EQ(model->workspaceList(), cached);
}

TEST_F(WorkspaceSettingsTest, ASwitchIsRefusedWhileAMeetingRunsAnotherSwitchRunsOrForTheCurrentWorkspace) {
    showAndSettle();
    const auto selects = [&] { return service.http().count("POST", service.v1(QStringLiteral("auth/select-organization"))); };
    for (auto state : {Recorder::preparing, Recorder::recording, Recorder::finishing}) {
        recorder.set(state);
        EXPECT_TRUE(model->meetingInProgress());
        model->switchTo(QStringLiteral("org_engines"));
        EXPECT_FALSE(model->switching().has_value());
    }
    recorder.set(Recorder::idle);
    model->switchTo(adaOrg);
    EXPECT_FALSE(model->switching().has_value());
    QTest::qWait(50);
    EXPECT_EQ(selects(), 0);

    service.http().script("POST", service.v1(QStringLiteral("auth/select-organization")),
                          [this](const fakes::HttpRequest& r) { return service.http().routeAnswer(r).after(150); });
    model->switchTo(QStringLiteral("org_engines"));
    model->switchTo(QStringLiteral("org_personal"));
    EXPECT_EQ(*model->switching(), QStringLiteral("org_engines"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->switching(); }));
    EXPECT_EQ(selects(), 1);
    EXPECT_EQ(model->organizationId(), QStringLiteral("org_engines"));
}

TEST_F(WorkspaceSettingsTest, AFailedSwitchShowsItsMessageAndStays) {
    showAndSettle();
    service.http().script("POST", service.v1(QStringLiteral("auth/select-organization")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")));
    model->switchTo(QStringLiteral("org_engines"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->switching(); }));
    EXPECT_TRUE(model->switchFailureText().startsWith(QStringLiteral("Couldn't switch workspaces: ")));
    EXPECT_EQ(model->organizationId(), adaOrg);
}

TEST_F(WorkspaceSettingsTest, TypingQuicklyEmptiesTheListAtOnceAndAsksOnceAfterTheQuietPeriod) {
    showAndSettle();
    const auto before = memberRequests().size();
    model->setQuery(QStringLiteral("a"));
    EXPECT_TRUE(model->members().empty());
    clock.advance(100ms);
    model->setQuery(QStringLiteral("ab"));
    clock.advance(200ms);
    QTest::qWait(30);
    EXPECT_EQ(memberRequests().size(), before);
    clock.advance(60ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memberRequests().size() == before + 1; }));
    EXPECT_EQ(memberRequests().last().query(QStringLiteral("search")), QStringLiteral("ab"));
    QTest::qWait(30);
    EXPECT_EQ(memberRequests().size(), before + 1);
}

TEST_F(WorkspaceSettingsTest, AnAnswerAfterASearchChangeIsDroppedAndLeavesTheNewerRequestLoading) {
    showAndSettle();
    slowMembers(50);
    model->setQuery(QStringLiteral("person2"));
    clock.advance(300ms);
    ASSERT_TRUE(model->loadingMembers());
    slowMembers(400);
    model->setQuery(QString());  // the empty text loads at once, slowly
    ASSERT_TRUE(model->loadingMembers());
    QTest::qWait(150);  // the first answer came back meanwhile
    EXPECT_TRUE(model->loadingMembers());
    EXPECT_TRUE(model->members().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers(); }));
    EXPECT_EQ(model->members().size(), 50u);
}

TEST_F(WorkspaceSettingsTest, AMemberAnswerAfterAWorkspaceSwitchIsDropped) {
    showAndSettle();
    slowMembers(300, 4);
    const auto before = memberRequests().size();
    model->retryMembers();
    // The old workspace's page is answered (slowly) with its members; the new one has one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memberRequests().size() == before + 1; }));
    service.state["members"] = nlohmann::json::array({memberRecord(1, "engineer@example.com")});
    test::waitOrThrow(store->switchWorkspace(QStringLiteral("org_engines")));
    EXPECT_TRUE(model->members().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers() && !model->members().empty(); }, 3000));
    QTest::qWait(350);
    ASSERT_EQ(model->members().size(), 1u);
    EXPECT_EQ(model->members()[0].user.email, QStringLiteral("engineer@example.com"));
}

TEST_F(WorkspaceSettingsTest, ANextPageThatRepeatsMembersAppendsOnlyTheOthers) {
    showAndSettle();
    for (int i = 0; i < 4; ++i) model->showMoreMembers();
    EXPECT_EQ(model->visibleMembersList().size(), 50);
    // A member joins at the front: the second page now starts with the last one of the first.
    service.state["members"].insert(service.state["members"].begin(), memberRecord(100, "new@example.com"));
    model->showMoreMembers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers() && model->memberPage() == 2; }));
    EXPECT_EQ(model->members().size(), 60u);
    std::set<QString> ids;
    for (const auto& m : model->members()) ids.insert(m.id);
    EXPECT_EQ(ids.size(), 60u);
    EXPECT_FALSE(model->canLoadMore());
    EXPECT_EQ(model->visibleMembersList().size(), 60);
    EXPECT_FALSE(model->showsMoreButton());
}

TEST_F(WorkspaceSettingsTest, AFailedNextPageKeepsTheRowsAndTheShowMoreButton) {
    showAndSettle();
    for (int i = 0; i < 4; ++i) model->showMoreMembers();
    service.http().script("GET", service.v1(QStringLiteral("organizations/members")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")));
    model->showMoreMembers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingMembers(); }));
    EXPECT_TRUE(model->membersFailure().has_value());
    EXPECT_EQ(model->members().size(), 50u);
    EXPECT_EQ(model->visibleMembersList().size(), 50);
    EXPECT_TRUE(model->showsMoreButton());
}

TEST_F(WorkspaceSettingsTest, TheRoleOfAUserBeyondTheirOwnSearchsFirstPageStaysNone) {
    auto members = nlohmann::json::array();
    for (int i = 1; i <= 55; ++i) members.push_back(memberRecord(i, "x" + std::to_string(i) + ".ada@example.com"));
    members.push_back({{"id", "mem_ada"}, {"status", "active"}, {"user", {{"id", adaId.toStdString()}, {"email", "ada@example.com"}}}});
    service.state["members"] = members;
    model->appear();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return service.http().count("GET", service.v1(QStringLiteral("organizations/members"))) >= 2 && !model->loadingMembers();
    }));
    QTest::qWait(50);
    EXPECT_FALSE(model->myRole().has_value());
}

TEST_F(WorkspaceSettingsTest, WithoutMembersViewNothingIsAskedAndNoRoleShows) {
    grant({{"organization.update", true}});
    test::waitOrThrow(store->reload());
    model->appear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loadingWorkspaces(); }));
    QTest::qWait(50);
    EXPECT_FALSE(model->canViewMembers());
    EXPECT_FALSE(model->canInvite());
    EXPECT_TRUE(model->canRename());
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("organizations/members"))), 0);
}

TEST(WorkspaceInitialTest, TheFirstCharacterOfANameUpperCasedAndNothingForAnEmptyOne) {
    const std::vector<std::pair<QString, QString>> cases{
        {QString(), QString()},
        {QStringLiteral("ada"), QStringLiteral("A")},
        {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},
        {QStringLiteral("\U0001F469\u200D\U0001F4BB dev"), QStringLiteral("\U0001F469\u200D\U0001F4BB")},
    };
    for (const auto& [name, initial] : cases) EXPECT_EQ(WorkspaceSettingsModel::initialOf(name), initial) << name.toStdString();
    // A member without names and without an address shows no initial.
    api::WorkspaceSettingsMember member;
    member.id = QStringLiteral("m");
    EXPECT_TRUE(WorkspaceSettingsModel::initialOf(member.displayName()).isEmpty());
}

}  // namespace
