// The ownership rows of the workspace settings over the account store signed in on the fake
// service: the rights, the recorder's hold, the new-owner picker's search and transfer, and the
// delete sheet with what still waits to upload.
#include "ui/workspace/WorkspaceOwnershipModel.h"
#include "WorkspaceFixture.h"

#include <QSignalSpy>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::workspace;
using namespace std::chrono_literals;

namespace {

struct FakeWaitingUploads final : WaitingUploads {
    std::map<QString, int> counts;
    int waitingMeetings(const QString& organizationId) const override {
        const auto found = counts.find(organizationId);
        return found == counts.end() ? 0 : found->second;
    }
};

class OwnershipTest : public test::SignedInWorkspace {
protected:
    OwnershipTest() { rows = std::make_unique<WorkspaceOwnershipModel>(*store, &recorder, &uploads, &clock); }
    NewOwnerPickerModel& openPicker() {
        rows->openPicker();
        rows->picker()->appear();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows->picker()->loaded(); }));
        return *rows->picker();
    }
    QStringList candidateIds() {
        QStringList ids;
        for (const auto& m : rows->picker()->candidates()) ids << *m.membershipId;
        return ids;
    }
    int searches() { return count("GET", "organizations/members"); }
    QList<fakes::HttpRequest> searchRequests() {
        return service.http().requests("GET", service.v1(QStringLiteral("organizations/members")));
    }

    FakeWaitingUploads uploads;
    std::unique_ptr<WorkspaceOwnershipModel> rows;
};

TEST_F(OwnershipTest, EachRowNeedsItsRightInATeamWorkspace) {
    EXPECT_TRUE(rows->mayTransfer());
    EXPECT_TRUE(rows->mayDelete());
    regrant({{"organization.transfer", true}});
    EXPECT_TRUE(rows->mayTransfer());
    EXPECT_FALSE(rows->mayDelete());
    regrant({{"organization.delete", true}, {"organization.transfer", false}});
    EXPECT_FALSE(rows->mayTransfer());
    EXPECT_TRUE(rows->mayDelete());
    grant({{"organization.delete", true}, {"organization.transfer", true}});
    switchTo(QStringLiteral("org_personal"));
    EXPECT_FALSE(rows->mayTransfer());
    EXPECT_FALSE(rows->mayDelete());
}

TEST_F(OwnershipTest, AMeetingInProgressHoldsBothActions) {
    QSignalSpy changed(rows.get(), &WorkspaceOwnershipModel::recorderChanged);
    for (auto [state, busy] : {std::pair{Recorder::recording, true}, {Recorder::preparing, true}, {Recorder::finishing, true},
                               {Recorder::idle, false}, {Recorder::failed, false}}) {
        recorder.set(state);
        EXPECT_EQ(rows->busy(), busy) << int(state);
    }
    EXPECT_GE(changed.count(), 5);
}

TEST_F(OwnershipTest, AWorkspaceSwitchClosesAnOpenSheetAndForgetsTheFailure) {
    rows->appear();
    rows->openPicker();
    rows->setFailure(QStringLiteral("Earlier"));
    test::waitOrThrow(store->reload());
    EXPECT_TRUE(rows->picking());
    EXPECT_TRUE(rows->failure().has_value());
    switchTo(QStringLiteral("org_engines"));
    EXPECT_FALSE(rows->picking());
    EXPECT_FALSE(rows->failure().has_value());
    rows->openDelete();
    EXPECT_EQ(rows->deleteSheet()->workspace(), QStringLiteral("Engines"));
    switchTo(adaOrg);
    EXPECT_FALSE(rows->deleting());
}

TEST_F(OwnershipTest, ThePickerSearchesAtOnceAndListsOthersWithAMembership) {
    auto& picker = openPicker();
    EXPECT_EQ(searchRequests().size(), 1);
    EXPECT_FALSE(searchRequests().last().query(QStringLiteral("search")).has_value());
    EXPECT_EQ(searchRequests().last().query(QStringLiteral("limit")), QStringLiteral("200"));
    EXPECT_EQ(candidateIds(), (QStringList{QStringLiteral("mem_grace"), QStringLiteral("mem_nameless")}));
    const auto rowsShown = picker.candidatesList();
    EXPECT_EQ(rowsShown[0].toMap()[QStringLiteral("email")], QStringLiteral("grace@example.com"));
    // A member without a name shows the address once, as the name.
    EXPECT_EQ(rowsShown[1].toMap()[QStringLiteral("name")], QStringLiteral("nameless@example.com"));
    EXPECT_TRUE(rowsShown[1].toMap()[QStringLiteral("email")].toString().isEmpty());
}

TEST_F(OwnershipTest, ThePickerSaysWhyItsListIsEmpty) {
    service.state["members"] = nlohmann::json::array({member("mem_ada", adaId.toStdString(), "ada@example.com", "Ada", "L")});
    auto& picker = openPicker();
    EXPECT_TRUE(picker.candidates().empty());
    EXPECT_EQ(picker.emptyText(), strings::text("mac.settings.ownership.no_one"));
    picker.setQuery(QStringLiteral("  "));
    clock.advance(260ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searchRequests().size() == 2; }));
    EXPECT_FALSE(searchRequests().last().query(QStringLiteral("search")).has_value());
    EXPECT_EQ(picker.emptyText(), strings::text("mac.folders.people.no_matches"));
    service.http().script("GET", service.v1(QStringLiteral("organizations/members")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")));
    picker.setQuery(QStringLiteral("x"));
    clock.advance(260ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.loadFailure().has_value(); }));
    EXPECT_EQ(picker.emptyText(), QStringLiteral("Down"));
}

TEST_F(OwnershipTest, QuickTypingSearchesOnceAfterTheQuietPeriodAndAnOvertakenAnswerIsDropped) {
    auto& picker = openPicker();
    const int before = searches();
    picker.setQuery(QStringLiteral("g"));
    clock.advance(100ms);
    picker.setQuery(QStringLiteral("gr"));
    clock.advance(200ms);
    QTest::qWait(30);
    EXPECT_EQ(searches(), before);
    service.http().script("GET", service.v1(QStringLiteral("organizations/members")),
                          [this](const fakes::HttpRequest& r) { return service.http().routeAnswer(r).after(120); });
    clock.advance(60ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches() == before + 1; }));
    EXPECT_EQ(searchRequests().last().query(QStringLiteral("search")), QStringLiteral("gr"));
    // A newer query while "gr" is still on its way: only the newer answer counts.
    picker.setQuery(QStringLiteral("nameless"));
    clock.advance(260ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return searches() == before + 2; }));
    QTest::qWait(200);
    EXPECT_EQ(candidateIds(), QStringList{QStringLiteral("mem_nameless")});
}

TEST_F(OwnershipTest, ASuccessfulTransferReloadsTheAccountOnceBeforeTheSheetCloses) {
    auto& picker = openPicker();
    const int states = count("GET", "state");
    bool reloadedBeforeClosing = false;
    QObject::connect(&picker, &NewOwnerPickerModel::dismissed, &picker,
                     [&] { reloadedBeforeClosing = count("GET", "state") == states + 1 && !rows->mayTransfer(); });
    picker.choose(0);
    EXPECT_TRUE(picker.confirming());
    EXPECT_EQ(picker.confirmTitle(), strings::format("mac.settings.ownership.confirm_title",
                                                     {QStringLiteral("Grace Hopper"), QStringLiteral("Analytical")}));
    picker.confirm();
    EXPECT_TRUE(picker.working());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows->picking(); }));
    EXPECT_TRUE(reloadedBeforeClosing);
    EXPECT_EQ(service.state["transfer"]["membership_id"], "mem_grace");
    EXPECT_EQ(count("GET", "state"), states + 1);
    EXPECT_FALSE(rows->mayTransfer());
    EXPECT_FALSE(rows->mayDelete());
}

TEST_F(OwnershipTest, ATransferConfirmedOnceAMeetingStartedClosesWithoutARequest) {
    auto& picker = openPicker();
    picker.choose(0);
    recorder.set(Recorder::recording);
    picker.confirm();
    EXPECT_FALSE(rows->picking());
    QTest::qWait(20);
    EXPECT_EQ(count("POST", "organizations/current/transfer-ownership"), 0);
    EXPECT_FALSE(rows->failure().has_value());
}

TEST_F(OwnershipTest, AFailedTransferLeavesItsMessageUnderTheRowsEvenAfterCancelAndTheNextAttemptClearsIt) {
    service.http().script("POST", service.v1(QStringLiteral("organizations/current/transfer-ownership")),
                          fakes::HttpResponse::error(409, QStringLiteral("conflict"), QStringLiteral("Not now")).after(80));
    auto& picker = openPicker();
    picker.choose(0);
    picker.confirm();
    ASSERT_TRUE(picker.working());
    picker.cancel();
    EXPECT_FALSE(rows->picking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->failure().has_value(); }));
    EXPECT_EQ(*rows->failure(), QStringLiteral("Not now"));
    service.http().script("POST", service.v1(QStringLiteral("organizations/current/transfer-ownership")),
                          fakes::HttpResponse::empty(204).after(80));
    auto& again = openPicker();
    again.choose(0);
    again.confirm();
    EXPECT_FALSE(rows->failure().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rows->picking(); }));
}

TEST_F(OwnershipTest, TheDeleteButtonNeedsTheNameExactlyAndNothingWaiting) {
    rows->openDelete();
    auto* sheet = rows->deleteSheet();
    EXPECT_EQ(sheet->waiting(), 0);
    for (const auto& [typed, matches] : std::vector<std::pair<QString, bool>>{{QString(), false},
                                                                              {QStringLiteral("analytical"), false},
                                                                              {QStringLiteral("Analytical "), false},
                                                                              {QStringLiteral("Analytical"), true}}) {
        sheet->setTyped(typed);
        EXPECT_EQ(sheet->canDelete(), matches) << typed.toStdString();
    }
    DeleteWorkspaceModel nameless(*store, &recorder, &uploads, rows.get(), adaOrg, QString());
    EXPECT_FALSE(nameless.nameMatches());
    rows->closeDelete();
    uploads.counts[adaOrg] = 3;
    rows->openDelete();
    EXPECT_EQ(rows->deleteSheet()->waiting(), 3);
    EXPECT_EQ(rows->deleteSheet()->waitingText(), strings::format("mac.settings.ownership.delete_uploading", 3));
    rows->deleteSheet()->setTyped(QStringLiteral("Analytical"));
    EXPECT_FALSE(rows->deleteSheet()->canDelete());
}

TEST_F(OwnershipTest, ADeletionWhileSomethingOfTheWorkspaceStillWaitsClosesWithoutARequest) {
    rows->openDelete();
    auto* sheet = rows->deleteSheet();
    sheet->setTyped(QStringLiteral("Analytical"));
    ASSERT_TRUE(sheet->canDelete());
    // A recording or screenshot started waiting after the sheet was built.
    uploads.counts[adaOrg] = 1;
    sheet->deleteWorkspace();
    EXPECT_FALSE(rows->deleting());
    QTest::qWait(20);
    EXPECT_EQ(count("DELETE", "organizations/current"), 0);
    EXPECT_FALSE(rows->failure().has_value());
}

TEST_F(OwnershipTest, ADeletionSendsTheTypedNameAndTheAccountMovesOn) {
    test::waitOrThrow(store->loadWorkspaces());
    rows->openDelete();
    auto* sheet = rows->deleteSheet();
    sheet->setTyped(QStringLiteral("Analytical"));
    sheet->deleteWorkspace();
    EXPECT_TRUE(sheet->working());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows->deleting(); }));
    EXPECT_EQ(service.state["deleted_workspace"]["confirm_name"], "Analytical");
    EXPECT_EQ(rows->workspaceId(), QStringLiteral("org_personal"));
    for (const auto& w : store->workspaces()) EXPECT_NE(w.id, adaOrg);
    EXPECT_FALSE(rows->failure().has_value());
}

TEST_F(OwnershipTest, AFailedDeletionLeavesItsMessageAndTheNextAttemptClearsIt) {
    service.http().script("DELETE", service.v1(QStringLiteral("organizations/current")),
                          fakes::HttpResponse::error(500, QStringLiteral("server_error"), QStringLiteral("Down")));
    rows->openDelete();
    rows->deleteSheet()->setTyped(QStringLiteral("Analytical"));
    rows->deleteSheet()->deleteWorkspace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows->deleting(); }));
    EXPECT_EQ(rows->failureText(), QStringLiteral("Down"));
    EXPECT_EQ(rows->workspaceId(), adaOrg);
    rows->openDelete();
    rows->deleteSheet()->setTyped(QStringLiteral("Analytical"));
    rows->deleteSheet()->deleteWorkspace();
    EXPECT_FALSE(rows->failure().has_value());
}

}  // namespace
