// The invite and rename sheets of the workspace settings over the account store signed in on the
// fake service: when they may send, what they send, and how they close.
#include "ui/workspace/WorkspaceSettingsModel.h"
#include "ui/workspace/WorkspaceSheets.h"
#include "WorkspaceFixture.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::workspace;

namespace {

QString repeated(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A family emoji: several code points that a person reads as one character.
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

class WorkspaceSheetsTest : public test::SignedInWorkspace {
protected:
    std::unique_ptr<WorkspaceInviteModel> invite(QStringList* sent = nullptr) {
        return std::make_unique<WorkspaceInviteModel>(*store, adaOrg, QStringLiteral("Analytical"), [sent](const QString& a) {
            if (sent) sent->append(a);
        });
    }
    void loadRoles(WorkspaceInviteModel& sheet) {
        sheet.appear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.loading(); }));
    }
};

TEST(WorkspaceGraphemes, CountsWhatAPersonReadsAsOneCharacter) {
    EXPECT_EQ(graphemeCount(QString()), 0);
    EXPECT_EQ(graphemeCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(graphemeCount(kFamily), 1);
    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301")), 1);
}

TEST_F(WorkspaceSheetsTest, TheInviteSheetOffersOnlyGrantableRolesAndChoosesTheMemberRole) {
    auto sheet = invite();
    loadRoles(*sheet);
    ASSERT_EQ(sheet->roles().size(), 2u);
    EXPECT_EQ(sheet->roles()[0].id, QStringLiteral("rol_admin"));
    EXPECT_EQ(sheet->roleId(), QStringLiteral("rol_member"));
    EXPECT_EQ(sheet->roleLabel(), QStringLiteral("Member"));
    EXPECT_FALSE(sheet->failure().has_value());

    service.state["roles"] = nlohmann::json::array({{{"id", "rol_owner"}, {"name", "Owner"}, {"slug", "owner"}, {"grantable", false}}});
    sheet->retryRoles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading(); }));
    EXPECT_TRUE(sheet->roles().empty());
    EXPECT_TRUE(sheet->roleId().isEmpty());
    EXPECT_EQ(sheet->failureText(), strings::text("mac.settings.workspace.no_grantable_roles"));
    EXPECT_EQ(sheet->roleLabel(), strings::text("mac.settings.workspace.choose_role"));
}

TEST_F(WorkspaceSheetsTest, TheInviteSheetClosesAtOnceWithoutTheRightToInvite) {
    for (const auto& caps : {nlohmann::json{{"members.view", true}, {"members.invite", false}},
                             nlohmann::json{{"members.invite", true}}, nlohmann::json::object()}) {
        regrant(caps);
        auto sheet = invite();
        QSignalSpy dismissed(sheet.get(), &WorkspaceInviteModel::dismissed);
        const int before = count("GET", "organizations/members/roles");
        sheet->appear();
        EXPECT_EQ(dismissed.count(), 1) << caps.dump();
        QTest::qWait(20);
        EXPECT_EQ(count("GET", "organizations/members/roles"), before);
    }
}

TEST_F(WorkspaceSheetsTest, TheInviteSheetSendsOnlyWhenEveryFieldHoldsInTheirOrder) {
    auto sheet = invite();
    loadRoles(*sheet);
    struct Case {
        QString first, last, email;
        bool role, sendable;
    };
    const QString hundred = repeated(QStringLiteral("a"), 100);
    const std::vector<Case> cases = {
        {"Grace", "Hopper", "grace@navy.test", true, true},
        {"", "Hopper", "grace@navy.test", true, false},
        {" \n ", "Hopper", "grace@navy.test", true, false},
        {"Grace", "\t", "grace@navy.test", true, false},
        {hundred, "Hopper", "g@", true, true},
        {hundred + "a", "Hopper", "g@", true, false},
        {"  " + repeated("a", 99), "Hopper", "g@", true, false},
        {"Grace", repeated(kFamily, 100), "g@", true, true},
        {"Grace", "Hopper", "grace.navy.test", true, false},
        {"Grace", "Hopper", "@", true, true},
        {"Grace", "Hopper", "grace@navy.test", false, false},
    };
    for (const auto& c : cases) {
        sheet->setFirstName(c.first);
        sheet->setLastName(c.last);
        sheet->setEmail(c.email);
        sheet->setRoleId(c.role ? QStringLiteral("rol_member") : QString());
        EXPECT_EQ(sheet->canSend(), c.sendable) << c.first.left(8).toStdString() << "|" << c.last.left(8).toStdString() << "|"
                                                << c.email.toStdString() << "|" << c.role;
    }
}

TEST_F(WorkspaceSheetsTest, AnInvitationSendsTheTrimmedTextsAndHandsBackTheAddress) {
    QStringList sent;
    auto sheet = invite(&sent);
    loadRoles(*sheet);
    QSignalSpy dismissed(sheet.get(), &WorkspaceInviteModel::dismissed);
    sheet->setFirstName(QStringLiteral("  Grace "));
    sheet->setLastName(QStringLiteral("Murray Hopper\n"));
    sheet->setEmail(QStringLiteral(" grace@navy.test "));
    sheet->send();
    EXPECT_TRUE(sheet->sending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.count() == 1; }));
    const auto body = service.state["invitations"].back();
    EXPECT_EQ(body.value("email", ""), "grace@navy.test");
    EXPECT_EQ(body.value("first_name", ""), "Grace");
    EXPECT_EQ(body.value("last_name", ""), "Murray Hopper");
    EXPECT_EQ(body.value("role_id", ""), "rol_member");
    EXPECT_EQ(sent, QStringList{QStringLiteral("grace@navy.test")});
}

TEST_F(WorkspaceSheetsTest, AFailedInvitationKeepsWhatWasTypedAndTheNextSendClearsTheMessage) {
    auto sheet = invite();
    loadRoles(*sheet);
    sheet->setFirstName(QStringLiteral("Grace "));
    sheet->setLastName(QStringLiteral("Hopper"));
    sheet->setEmail(QStringLiteral("grace@navy.test"));
    service.http().script("POST", service.v1(QStringLiteral("organizations/invitations")),
                          fakes::HttpResponse::error(422, QStringLiteral("invalid"), QStringLiteral("Already a member")));
    sheet->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->sending(); }));
    EXPECT_EQ(sheet->failureText(), QStringLiteral("Already a member"));
    EXPECT_EQ(sheet->firstName(), QStringLiteral("Grace "));
    EXPECT_EQ(sheet->roleId(), QStringLiteral("rol_member"));
    EXPECT_TRUE(sheet->canSend());
    sheet->send();
    EXPECT_FALSE(sheet->failure().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->sending(); }));
}

TEST_F(WorkspaceSheetsTest, InAWorkspaceThatIsNotATeamSendDoesNothing) {
    service.state["organizations"][0]["kind"] = "personal";
    test::waitOrThrow(store->reload());
    auto sheet = invite();
    loadRoles(*sheet);
    QSignalSpy dismissed(sheet.get(), &WorkspaceInviteModel::dismissed);
    sheet->setFirstName(QStringLiteral("Grace"));
    sheet->setLastName(QStringLiteral("Hopper"));
    sheet->setEmail(QStringLiteral("grace@navy.test"));
    sheet->send();
    QTest::qWait(30);
    EXPECT_FALSE(sheet->sending());
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_EQ(count("POST", "organizations/invitations"), 0);
}

TEST_F(WorkspaceSheetsTest, RenameSavesATrimmedNameOfOneToTwoHundredCharacters) {
    WorkspaceRenameModel sheet(*store, adaOrg, QStringLiteral("Analytical"));
    const std::vector<std::pair<QString, bool>> cases = {
        {QString(), false},
        {QStringLiteral(" \n\t "), false},
        {QStringLiteral("Analytical"), true},
        {QStringLiteral("  ") + repeated(QStringLiteral("n"), 200) + QStringLiteral(" "), true},
        {repeated(QStringLiteral("n"), 201), false},
        {repeated(kFamily, 200), true},
    };
    for (const auto& [name, saveable] : cases) {
        sheet.setName(name);
        EXPECT_EQ(sheet.canSave(), saveable) << name.left(12).toStdString();
    }
}

TEST_F(WorkspaceSheetsTest, ASuccessfulRenameReloadsTheStateThenTheListThenCloses) {
    WorkspaceRenameModel sheet(*store, adaOrg, QStringLiteral("Analytical"));
    sheet.setName(QStringLiteral("  Difference Engine "));
    std::vector<std::string> order;
    QObject::connect(store.get(), &accounts::AccountStore::statusChanged, &sheet, [&] { order.push_back("state"); });
    QObject::connect(store.get(), &accounts::AccountStore::workspacesChanged, &sheet, [&] { order.push_back("list"); });
    QObject::connect(&sheet, &WorkspaceRenameModel::dismissed, &sheet, [&] { order.push_back("closed"); });
    sheet.save();
    EXPECT_TRUE(sheet.saving());
    EXPECT_FALSE(sheet.canSave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.saving(); }));
    EXPECT_EQ(service.state["workspace_name"], "Difference Engine");
    EXPECT_EQ(store->state()->organization->name, QStringLiteral("Difference Engine"));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "closed");
    const auto state = std::find(order.begin(), order.end(), "state"), list = std::find(order.begin(), order.end(), "list");
    ASSERT_NE(state, order.end());
    ASSERT_NE(list, order.end());
    EXPECT_LT(state - order.begin(), list - order.begin());
}

TEST_F(WorkspaceSheetsTest, AFailedRenameKeepsTheTypedNameAndSaveEnabled) {
    WorkspaceRenameModel sheet(*store, adaOrg, QStringLiteral("Analytical"));
    sheet.setName(QStringLiteral(" Engines "));
    service.http().script("PATCH", service.v1(QStringLiteral("organizations/current")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")));
    QSignalSpy dismissed(&sheet, &WorkspaceRenameModel::dismissed);
    sheet.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.saving(); }));
    EXPECT_EQ(sheet.failureText(), QStringLiteral("Down"));
    EXPECT_EQ(sheet.name(), QStringLiteral(" Engines "));
    EXPECT_TRUE(sheet.canSave());
    EXPECT_EQ(dismissed.count(), 0);
    sheet.save();
    EXPECT_FALSE(sheet.failure().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissed.count() == 1; }));
}

TEST_F(WorkspaceSheetsTest, RenameClosesWithoutARequestForAnotherWorkspaceOrWithoutTheRight) {
    {
        WorkspaceRenameModel sheet(*store, QStringLiteral("org_engines"), QStringLiteral("Engines"));
        QSignalSpy dismissed(&sheet, &WorkspaceRenameModel::dismissed);
        sheet.save();
        EXPECT_EQ(dismissed.count(), 1);
    }
    regrant({{"organization.update", false}});
    WorkspaceRenameModel sheet(*store, adaOrg, QStringLiteral("Analytical"));
    QSignalSpy dismissed(&sheet, &WorkspaceRenameModel::dismissed);
    sheet.save();
    EXPECT_EQ(dismissed.count(), 1);
    QTest::qWait(20);
    EXPECT_EQ(count("PATCH", "organizations/current"), 0);
}

TEST_F(WorkspaceSheetsTest, TheSettingsPageMakesAFreshSheetEachTimeAndAWorkspaceChangeClosesThem) {
    WorkspaceSettingsModel page(*store, &recorder, {}, &clock);
    page.appear();
    page.setRenaming(true);
    auto* first = page.renameSheet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QStringLiteral("Analytical"));
    first->setName(QStringLiteral("Draft"));
    first->cancel();
    EXPECT_FALSE(page.renaming());
    EXPECT_EQ(page.renameSheet(), nullptr);
    page.setRenaming(true);
    EXPECT_EQ(page.renameSheet()->name(), QStringLiteral("Analytical"));
    page.setInviting(true);
    ASSERT_NE(page.inviteSheet(), nullptr);

    switchTo(QStringLiteral("org_engines"));
    EXPECT_FALSE(page.renaming());
    EXPECT_FALSE(page.inviting());
    EXPECT_EQ(page.renameSheet(), nullptr);
    EXPECT_EQ(page.inviteSheet(), nullptr);
    page.setInviting(true);
    EXPECT_EQ(page.inviteSheet()->workspaceName(), QStringLiteral("Engines"));
}

TEST_F(WorkspaceSheetsTest, ASentInvitationShowsItsAddressOnThePageUntilTheWorkspaceChanges) {
    WorkspaceSettingsModel page(*store, &recorder, {}, &clock);
    page.appear();
    page.setInviting(true);
    auto* sheet = page.inviteSheet();
    loadRoles(*sheet);
    sheet->setFirstName(QStringLiteral("Grace"));
    sheet->setLastName(QStringLiteral("Hopper"));
    sheet->setEmail(QStringLiteral("grace@navy.test "));
    sheet->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.inviting(); }));
    EXPECT_EQ(page.invitationNotice(), strings::format("mac.settings.workspace.invite_sent", {QStringLiteral("grace@navy.test")}));
    switchTo(QStringLiteral("org_engines"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.invitationNotice().isEmpty(); }));
}

}  // namespace

// A right that cannot be read is not granted: with no capability map, an empty one or one that does
// not decode, the page offers nothing, loads no member or role and the sheets send nothing.
TEST_F(WorkspaceSheetsTest, RightsThatCannotBeReadGrantNothingAndNothingLoadsOrSends) {
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"absent map", nullptr},
        {"empty map", nlohmann::json::object()},
        {"malformed map", nlohmann::json::array({"members.view", "members.invite", "organization.update"})},
    };
    for (const auto& [name, caps] : cases) {
        grant(caps);
        if (caps.is_array()) {
            // An answer that does not decode signs nobody in (a reload keeps the last state it read).
            test::waitOrThrow(store->signOut());
            EXPECT_ANY_THROW(test::waitOrThrow(store->signIn(QStringLiteral("ada@example.com"), QStringLiteral("pw"))));
        } else {
            test::waitOrThrow(store->reload());
        }
        service.http().clearRequests();
        WorkspaceSettingsModel page(*store, &recorder, [] { return std::map<QString, int>{}; }, &clock);
        page.appear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.loadingWorkspaces(); })) << name;
        if (caps.is_array()) {
            EXPECT_FALSE(store->isSignedIn()) << name;  // nobody signed in: no workspace to act on
            EXPECT_FALSE(page.isTeam()) << name;
        } else {
            EXPECT_FALSE(page.canRename()) << name;
            EXPECT_FALSE(page.canViewMembers()) << name;
        }
        EXPECT_FALSE(page.canInvite()) << name;

        auto sheet = invite();
        QSignalSpy inviteDismissed(sheet.get(), &WorkspaceInviteModel::dismissed);
        sheet->appear();
        EXPECT_EQ(inviteDismissed.count(), 1) << name;
        WorkspaceRenameModel rename(*store, adaOrg, QStringLiteral("Analytical"));
        QSignalSpy renameDismissed(&rename, &WorkspaceRenameModel::dismissed);
        rename.setName(QStringLiteral("Renamed"));
        rename.save();
        EXPECT_EQ(renameDismissed.count(), 1) << name;
        QTest::qWait(50);
        EXPECT_EQ(count("GET", "organizations/members"), 0) << name;
        EXPECT_EQ(count("GET", "organizations/members/roles"), 0) << name;
        EXPECT_EQ(count("PATCH", "organizations/current"), 0) << name;
    }
}
