// The sharing section's, the people picker's and the link sheet's models over a folder store on a
// temporary database and the fake service, with fake time and a recording clipboard: who may do
// what, which controls ask first, the search's quiet period and its overtaken answers, the
// picker's exclusions, the transfer's end and the link a reset asks for.
#include "folders/views/FolderPeopleModel.h"

#include "core/Strings.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/LibraryFixture.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "ui/meeting/ShareServices.h"
#include "ui/shell/AppRouter.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::folders;
using namespace velto::folders::views;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json folderJson(json extra = json::object()) {
    json f = {{"id", "f"}, {"name", "Design"}, {"updated_at", "2026-12-01T00:00:00Z"}, {"is_owner", true},
              {"can_manage", true}, {"owner_user_id", "owner"}, {"owner_name", "Olga Owner"},
              {"visibility", "private"}, {"can_file", {{"available", true}}}, {"joined", true}};
    f.update(extra);
    return f;
}
json detailJson(json extra = json::object()) {
    json d = folderJson();
    d["meetings"] = json::array();
    d["open_actions"] = json::array();
    d["last_decisions"] = json::array();
    d["members"] = json::array({{{"user_id", "u2"}, {"name", "Mo Member"}, {"email", "mo@example.com"}, {"role", "viewer"}}});
    d["groups"] = json::array({{{"group_id", "g1"}, {"name", "Design team"}, {"role", "viewer"}, {"member_count", 4}}});
    d["group_sharing"] = {{"available", true}};
    d.update(extra);
    return d;
}
json personJson(const char* id, const char* first, const char* email) {
    return {{"id", std::string("m_") + id}, {"user_id", id}, {"status", "active"},
            {"user", {{"id", id}, {"first_name", first}, {"email", email}}}};
}
json linkJson(json extra = json::object()) {
    json l = {{"url", "https://velto.invalid/join/abc"}, {"role", "viewer"}, {"status", "active"}, {"use_count", 3}};
    l.update(extra);
    return l;
}

class RecordingClipboard final : public ui::kit::TextClipboard {
public:
    void clear() override { text.clear(); }
    bool putText(const QString& value) override {
        text = value;
        return true;
    }
    QString text;
};

class FolderSharingTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    FolderSharingTest() {
        EXPECT_TRUE(listening());
        signIn();
        library->setOwnerId(QStringLiteral("me"));
        library->setOrganizationId(QStringLiteral("o1"));
        service.http().script("GET", service.v1(QStringLiteral("folders")), [this](const HttpRequest&) {
            return HttpResponse::data(json::array({detail.is_null() ? folderJson() : json(detail)}));
        }, -1);
        service.http().script("GET", service.v1(QStringLiteral("organizations/members")), [this](const HttpRequest& r) {
            const QString q = r.query(QStringLiteral("search")).value_or(QString());
            searched << q;
            if (failing.contains(q)) return HttpResponse::error(503, QStringLiteral("down"), QStringLiteral("Unavailable")).after(delays.value(q));
            return HttpResponse::data(people).after(delays.value(q));
        }, -1);
        service.http().script("GET", service.v1(QStringLiteral("folders/f")), [this](const HttpRequest&) {
            return HttpResponse::data(detail);
        }, -1);
        service.http().script("GET", service.v1(QStringLiteral("groups")), [this](const HttpRequest&) {
            return HttpResponse::data(orgGroups);
        }, -1);
        services.store = &store;
        services.can = [this](const QString& permission) { return !denied.contains(permission); };
        services.userId = [] { return std::optional<QString>(QStringLiteral("me")); };
        services.router = &router;
        services.connectivity = &connectivity;
        services.clock = &clock;
        services.clipboard = &clipboard;
    }
    ~FolderSharingTest() override { test::spinUntil([] { return false; }, 20); }

    // The folder's detail as the service answers it, loaded into the store; the section's model.
    std::unique_ptr<FolderPeopleModel> section(json detailValue) {
        detail = std::move(detailValue);
        test::waitOrThrow(store.loadDetail(QStringLiteral("f")));
        return std::make_unique<FolderPeopleModel>(services, store.details().at(QStringLiteral("f")).folder);
    }
    int count(const char* method, const char* path) { return service.http().count(method, service.v1(QString::fromUtf8(path))); }
    void answer(const char* method, const char* path) {
        service.http().script(method, service.v1(QString::fromUtf8(path)), [this](const HttpRequest&) {
            return HttpResponse::data(detail);
        }, -1);
    }
    void settle(const std::function<bool()>& done) { ASSERT_TRUE(test::spinUntil(done, 3000)); }
    QStringList names(const QVariantList& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.toMap().value(QStringLiteral("name")).toString();
        return out;
    }

    test::TempDir temp;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, nullptr, &preferences);
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    FolderStore store{library.get(), client, &connectivity};
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc())};
    RecordingClipboard clipboard;
    ui::shell::AppRouter router;
    FolderViewServices services;
    json detail;
    QStringList denied;
    QStringList searched;
    QStringList failing;
    QMap<QString, int> delays;
    json people = json::array({personJson("owner", "Olga", "olga@example.com"), personJson("u2", "Mo", "mo@example.com"),
                               personJson("u3", "Kim", "kim@example.com")});
    json orgGroups = json::array({{{"id", "g1"}, {"name", "Design team"}}, {{"id", "g2"}, {"name", "Sales"}}});
};

// ---- The section ----

TEST_F(FolderSharingTest, WhoMayDoWhat) {
    struct Case {
        const char* name;
        json folder;
        QStringList denied;
        bool online;
        bool add, transfer, memberControls, groupMenus, groupRemove, accessControls;
        const char* standing;  // key or ""
        const char* groupNote;
    };
    const json refused = {{"available", false}, {"reason", "plan"}, {"message", "Groups need the Business plan"}};
    const Case cases[] = {
        {"manager", json::object(), {}, true, true, true, true, true, true, true, "", ""},
        {"manager without members.view", json::object(), {"members.view"}, true, true, false, true, true, true, true, "", ""},
        {"collaborator", {{"can_manage", false}, {"is_owner", false}, {"my_role", "collaborator"}}, {}, true,
         false, false, false, false, false, false, "mac.folders.people.you_edit", ""},
        {"viewer", {{"can_manage", false}, {"is_owner", false}, {"my_role", "viewer"}}, {}, true,
         false, false, false, false, false, false, "mac.folders.people.you_view", ""},
        {"subfolder manager", {{"parent_id", "p"}, {"parent_name", "Parent"}, {"my_role", "owner"}}, {}, true,
         false, false, true, false, false, false, "", ""},
        {"group sharing refused", {{"group_sharing", refused}}, {}, true, true, true, true, false, true, true, "",
         "Groups need the Business plan"},
        {"refused, not managed", {{"group_sharing", refused}, {"can_manage", false}, {"my_role", "viewer"}}, {}, true,
         false, false, false, false, false, false, "mac.folders.people.you_view", "Groups need the Business plan"},
        {"manager offline", json::object(), {}, false, true, true, true, true, true, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        denied = c.denied;
        monitor->update(c.online);
        json d = detailJson(c.folder);
        const auto model = section(d);
        EXPECT_EQ(model->showsAdd(), c.add);
        EXPECT_EQ(model->showsTransfer(), c.transfer);
        EXPECT_EQ(model->memberControls(), c.memberControls);
        EXPECT_EQ(model->groupRoleMenus(), c.groupMenus);
        EXPECT_EQ(model->groupRemoval(), c.groupRemove);
        EXPECT_EQ(model->showsAccessControls(), c.accessControls);
        EXPECT_EQ(model->online(), c.online);
        EXPECT_EQ(model->standingLine(), *c.standing ? strings::text(c.standing) : QString());
        EXPECT_EQ(model->groupNote(), QString::fromUtf8(c.groupNote));
        // Offline, changes are refused; nothing is sent.
        if (!c.online) {
            model->removeMember(QStringLiteral("u2"));
            model->stopLink();
            test::spinFor(30);
            EXPECT_EQ(count("DELETE", "folders/f/members/u2"), 0);
        }
    }
}

TEST_F(FolderSharingTest, OfflineCopyAndOpenParentStayAvailable) {
    monitor->update(false);
    auto model = section(detailJson({{"visibility", "link"}, {"link", linkJson({{"max_uses", 10}})}}));
    ASSERT_TRUE(model->showsCopy());
    model->copyLink();
    EXPECT_EQ(clipboard.text, QStringLiteral("https://velto.invalid/join/abc"));
    EXPECT_TRUE(model->copied());
    clock.advance(std::chrono::milliseconds(1900));
    model->copyLink();  // a second press does not extend the first mark
    clock.advance(std::chrono::milliseconds(150));
    EXPECT_FALSE(model->copied());

    auto sub = section(detailJson({{"parent_id", "p"}, {"parent_name", "Parent"}}));
    sub->openParent();
    ASSERT_EQ(router.depth(), 1);
    EXPECT_EQ(router.path().first().id, QStringLiteral("p"));
}

TEST_F(FolderSharingTest, RemovingAGroupAsksFirstRemovingAMemberAndStoppingTheLinkDoNot) {
    auto model = section(detailJson({{"visibility", "link"}, {"link", linkJson()}}));
    answer("DELETE", "folders/f/members/u2");
    answer("DELETE", "folders/f/groups/g1");
    answer("DELETE", "folders/f/link");

    model->removeMember(QStringLiteral("u2"));
    model->stopLink();
    settle([&] { return count("DELETE", "folders/f/members/u2") == 1 && count("DELETE", "folders/f/link") == 1; });

    model->askToRemoveGroup(QStringLiteral("g1"));
    EXPECT_TRUE(model->confirmingGroupRemoval());
    EXPECT_EQ(model->groupRemovalTitle(), strings::format("mac.folders.groups.remove_title", {"Design team"}));
    model->dismissGroupRemoval();
    test::spinFor(30);
    EXPECT_EQ(count("DELETE", "folders/f/groups/g1"), 0);
    model->askToRemoveGroup(QStringLiteral("g1"));
    model->confirmGroupRemoval();
    EXPECT_FALSE(model->confirmingGroupRemoval());
    settle([&] { return count("DELETE", "folders/f/groups/g1") == 1; });
}

TEST_F(FolderSharingTest, RoleMenusAndGeneralAccess) {
    auto model = section(detailJson());
    answer("PUT", "folders/f/members/u2");
    answer("PUT", "folders/f/groups/g1");
    // The member's own role again is still sent; the group's is not.
    model->setMemberRole(QStringLiteral("u2"), 0);
    model->setGroupRole(QStringLiteral("g1"), 0);
    settle([&] { return count("PUT", "folders/f/members/u2") == 1; });
    test::spinFor(30);
    EXPECT_EQ(count("PUT", "folders/f/groups/g1"), 0);
    model->setGroupRole(QStringLiteral("g1"), 1);
    settle([&] { return count("PUT", "folders/f/groups/g1") == 1; });

    // The link option of a private folder opens the link sheet and sends nothing.
    model->chooseVisibility(int(api::FolderVisibility::link));
    ASSERT_NE(model->linkSheet(), nullptr);
    EXPECT_FALSE(model->linkSheet()->isReset());
    test::spinFor(30);
    EXPECT_EQ(count("PATCH", "folders/f"), 0);
    answer("PATCH", "folders/f");
    model->chooseVisibility(int(api::FolderVisibility::organization));
    settle([&] { return count("PATCH", "folders/f") == 1; });
    EXPECT_EQ(service.http().requests("PATCH", service.v1(QStringLiteral("folders/f"))).last().json(),
              json({{"visibility", "organization"}}));
}

TEST_F(FolderSharingTest, TextsOfTheSection) {
    auto model = section(detailJson({{"owner_user_id", "me"},
                                     {"members", json::array({{{"user_id", "me"}, {"name", "Me"}, {"email", "Me"}, {"role", "collaborator"}}})},
                                     {"groups", json::array({{{"group_id", "g9"}, {"name", "All"}, {"member_count", 18}, {"managed_by_directory", true}}})}}));
    EXPECT_EQ(model->ownerName(), strings::format("mac.folders.people.you", {"Olga Owner"}));
    const auto member = model->memberRows().first().toMap();
    EXPECT_EQ(member.value("name").toString(), strings::format("mac.folders.people.you", {"Me"}));
    EXPECT_EQ(member.value("detail").toString(), QString());  // the e-mail equals the name
    EXPECT_EQ(model->groupRows().first().toMap().value("detail").toString(),
              strings::format("mac.folders.groups.people", {18}) + QStringLiteral(" \u00B7 ") +
                  strings::text("mac.folders.groups.from_directory"));

    api::FolderLink link;
    link.role = api::FolderRole::collaborator;
    link.useCount = 3;
    EXPECT_EQ(FolderPeopleModel::linkSummary(link),
              strings::text("mac.folders.people.join_role_collaborator") + QStringLiteral(" \u00B7 ") +
                  strings::format("mac.folders.link.uses", {3}));
    link.maxUses = 25;
    EXPECT_TRUE(FolderPeopleModel::linkSummary(link).endsWith(strings::format("mac.folders.link.uses_of", {3, 25})));
    // The expiry in the locale's abbreviated date style, without a time.
    link.expiresAt = QDateTime(QDate(2027, 1, 15), QTime(12, 0), QTimeZone::utc());
    const QLocale before;
    for (const auto& [locale, date] : {std::pair{QLocale(QLocale::German, QLocale::Germany), "15.01.2027"},
                                       std::pair{QLocale(QLocale::English, QLocale::UnitedStates), "Jan 15, 2027"},
                                       std::pair{QLocale(QLocale::English, QLocale::UnitedKingdom), "15 Jan 2027"}}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(FolderPeopleModel::linkSummary(link),
                  strings::text("mac.folders.people.join_role_collaborator") + QStringLiteral(" \u00B7 ") +
                      strings::format("mac.folders.link.uses_of", {3, 25}) + QStringLiteral(" \u00B7 ") +
                      strings::format("mac.folders.link.expires", {QString::fromUtf8(date)}))
            << locale.name().toStdString();
    }
    QLocale::setDefault(before);
    link.expiresAt.reset();
    const std::pair<api::FolderLink::Status, const char*> statuses[] = {
        {api::FolderLink::Status::active, "mac.folders.link.no_url"},
        {api::FolderLink::Status::expired, "mac.folders.link.expired"},
        {api::FolderLink::Status::usedUp, "mac.folders.link.used_up"},
        {api::FolderLink::Status::revoked, "mac.folders.link.not_working"}};
    for (const auto& [status, key] : statuses) {
        link.status = status;
        EXPECT_EQ(FolderPeopleModel::linkStatusText(link), strings::text(key));
    }
    EXPECT_EQ(FolderPeopleModel::linkStatusText(std::nullopt), strings::text("mac.folders.link.no_url"));
}

// The signed-in user's own folder whose copy names no owner is theirs, not a teammate's; a
// teammate's without a name stays a teammate.
TEST_F(FolderSharingTest, AnOwnFolderWithoutItsOwnersNameIsNotATeammates) {
    services.userName = [] { return std::optional<QString>(QStringLiteral("Dana Demo")); };
    struct OwnerCase {
        json owner;
        QString shown;
    };
    for (const auto& c : {OwnerCase{{{"owner_user_id", "me"}, {"owner_name", nullptr}},
                                    strings::format("mac.folders.people.you", {"Dana Demo"})},
                          OwnerCase{{{"owner_user_id", "me"}, {"owner_name", ""}},
                                    strings::format("mac.folders.people.you", {"Dana Demo"})},
                          OwnerCase{{{"owner_user_id", nullptr}, {"owner_name", nullptr}, {"is_owner", true}},
                                    strings::format("mac.folders.people.you", {"Dana Demo"})},
                          OwnerCase{{{"owner_user_id", "u2"}, {"owner_name", nullptr}, {"is_owner", false}},
                                    strings::text("mac.folders.detail.a_teammate")}}) {
        EXPECT_EQ(section(detailJson(c.owner))->ownerName(), c.shown) << c.owner.dump();
    }
}

// ---- The picker ----

TEST_F(FolderSharingTest, TwoKeystrokesWithinTheQuietPeriodSendOneSearch) {
    auto model = section(detailJson());
    model->openPicker(false);
    auto* picker = model->picker();
    ASSERT_NE(picker, nullptr);
    settle([&] { return !picker->loading(); });
    EXPECT_EQ(searched, QStringList{QString()});  // the empty query at once
    picker->setQuery(QStringLiteral("k"));
    clock.advance(std::chrono::milliseconds(100));
    picker->setQuery(QStringLiteral("ki"));
    clock.advance(std::chrono::milliseconds(250));
    settle([&] { return searched.size() == 2; });
    test::spinFor(30);
    EXPECT_EQ(searched, (QStringList{QString(), QStringLiteral("ki")}));
}

TEST_F(FolderSharingTest, AnOvertakenSearchChangesNothing) {
    auto model = section(detailJson());
    model->openPicker(false);
    auto* picker = model->picker();
    settle([&] { return !picker->loading(); });
    failing << QStringLiteral("k");
    delays[QStringLiteral("k")] = 150;
    picker->setQuery(QStringLiteral("k"));
    clock.advance(std::chrono::milliseconds(250));
    settle([&] { return searched.contains(QStringLiteral("k")); });
    picker->setQuery(QStringLiteral("ki"));
    clock.advance(std::chrono::milliseconds(250));
    settle([&] { return searched.contains(QStringLiteral("ki")); });
    test::spinFor(250);  // the overtaken failure has arrived by now
    EXPECT_FALSE(store.problem().has_value());
    EXPECT_EQ(names(picker->peopleRows()), QStringList{QStringLiteral("Kim")});

    // The newest failure is shown.
    failing << QStringLiteral("x");
    picker->setQuery(QStringLiteral("x"));
    clock.advance(std::chrono::milliseconds(250));
    settle([&] { return store.problem().has_value(); });
    EXPECT_TRUE(store.problemText().startsWith(strings::format("mac.folders.people.load_failed", {""})));
    EXPECT_TRUE(picker->peopleRows().isEmpty());
}

TEST_F(FolderSharingTest, ExclusionsOfAddAndTransfer) {
    auto model = section(detailJson());
    model->openPicker(false);
    auto* adding = model->picker();
    settle([&] { return !adding->loading(); });
    EXPECT_EQ(names(adding->peopleRows()), QStringList{QStringLiteral("Kim")});  // neither owner nor member
    EXPECT_EQ(names(adding->groupRows()), QStringList{QStringLiteral("Sales")});   // g1 is on the folder
    EXPECT_TRUE(adding->showsHeadings());
    EXPECT_TRUE(adding->showsPeopleHeading());
    adding->setQuery(QStringLiteral("  SAL "));
    EXPECT_EQ(names(adding->groupRows()), QStringList{QStringLiteral("Sales")});
    adding->setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(adding->groupRows().isEmpty());

    model->closePicker();
    model->openPicker(true);
    auto* transferring = model->picker();
    settle([&] { return !transferring->loading(); });
    EXPECT_EQ(names(transferring->peopleRows()), (QStringList{QStringLiteral("Mo"), QStringLiteral("Kim")}));
    EXPECT_TRUE(transferring->groupRows().isEmpty());
    EXPECT_FALSE(transferring->showsHeadings());
}

TEST_F(FolderSharingTest, AddingKeepsTheSheetOpenWithOneRowWorking) {
    auto model = section(detailJson());
    model->openPicker(false);
    auto* picker = model->picker();
    settle([&] { return !picker->loading(); });
    QSignalSpy closed(picker, &FolderPeoplePickerModel::closed);
    service.http().script("PUT", service.v1(QStringLiteral("folders/f/members/u3")), HttpResponse::data(detail).after(100));
    picker->setRole(1);
    picker->addPerson(QStringLiteral("u3"));
    EXPECT_EQ(picker->workingId(), QStringLiteral("u3"));
    picker->addGroup(QStringLiteral("g2"));  // disabled while one runs
    settle([&] { return picker->workingId().isEmpty(); });
    EXPECT_EQ(count("PUT", "folders/f/groups/g2"), 0);
    EXPECT_EQ(service.http().requests("PUT", service.v1(QStringLiteral("folders/f/members/u3"))).last().json(),
              json({{"role", "collaborator"}}));
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(FolderSharingTest, AFailedTransferClosesTheSheetAndNamesTheFolder) {
    auto model = section(detailJson());
    model->openPicker(true);
    QPointer<FolderPeoplePickerModel> picker = model->picker();
    settle([&] { return !picker->loading(); });
    service.http().script("POST", service.v1(QStringLiteral("folders/f/transfer")),
                          HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Not yours")));
    picker->chooseOwner(QStringLiteral("u3"));
    ASSERT_TRUE(picker->confirmingTransfer());
    EXPECT_EQ(picker->transferTitle(), strings::format("mac.folders.people.transfer_confirm_title", {"Kim", "Design"}));
    picker->cancelTransfer();
    EXPECT_FALSE(picker->confirmingTransfer());
    picker->chooseOwner(QStringLiteral("u3"));
    picker->confirmTransfer();
    settle([&] { return model->picker() == nullptr; });
    EXPECT_EQ(count("POST", "folders/f/transfer"), 1);
    EXPECT_TRUE(store.problemText().startsWith(strings::format("mac.folders.error.change", {"Design", ""})));
}

// ---- The link sheet ----

TEST_F(FolderSharingTest, LinkRequests) {
    struct Case {
        const char* name;
        bool reset;
        json link;
        std::function<void(FolderLinkSheetModel&)> edit;
        json body;
    };
    const Case cases[] = {
        {"create unchanged", false, nullptr, nullptr, {{"role", "viewer"}}},
        // A reset confirmed as it opens keeps the link's expiry and limit.
        {"reset keeps expiry and limit", true,
         linkJson({{"role", "collaborator"}, {"expires_at", "2027-01-15T17:00:00Z"}, {"max_uses", 25}}), nullptr,
         {{"role", "collaborator"}, {"expires_at", "2027-01-15T17:00:00.000Z"}, {"max_uses", 25}}},
        {"reset of a link already past: tomorrow at the earliest", true,
         linkJson({{"expires_at", "2026-12-01T08:00:00Z"}, {"max_uses", 50000}}), nullptr,
         {{"role", "viewer"}, {"expires_at", "2026-12-17T09:30:00.000Z"}, {"max_uses", 10000}}},
        {"switches on: a week from opening and 10", false, nullptr,
         [](FolderLinkSheetModel& m) {
             m.setExpires(true);
             m.setLimits(true);
         },
         {{"role", "viewer"}, {"expires_at", "2026-12-23T09:30:00.000Z"}, {"max_uses", 10}}},
        {"a value switched off again is not sent", false, nullptr,
         [](FolderLinkSheetModel& m) {
             m.setLimits(true);
             m.setMaxUses(0);  // below the range: 1
             EXPECT_EQ(m.maxUses(), 1);
             m.setLimits(false);
             m.setExpires(true);
             m.setExpiryDate(QDate(2026, 12, 16));  // today: refused
             m.setExpiryDate(QDate(2027, 2, 1));
         },
         {{"role", "viewer"}, {"expires_at", "2027-02-01T09:30:00.000Z"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json extra = {{"visibility", "link"}};
        if (!c.link.is_null()) extra["link"] = c.link;
        auto model = section(detailJson(extra));
        const int before = count("POST", "folders/f/link");
        answer("POST", "folders/f/link");
        model->openLinkSheet(c.reset);
        QPointer<FolderLinkSheetModel> sheet = model->linkSheet();
        if (c.edit) c.edit(*sheet);
        sheet->submit();
        EXPECT_TRUE(sheet->working());
        settle([&] { return model->linkSheet() == nullptr; });
        ASSERT_EQ(count("POST", "folders/f/link"), before + 1);
        EXPECT_EQ(service.http().requests("POST", service.v1(QStringLiteral("folders/f/link"))).last().json(), c.body);
    }
}

TEST_F(FolderSharingTest, AFailedLinkRequestClosesAndLeavesTheDetail) {
    auto model = section(detailJson());
    service.http().script("POST", service.v1(QStringLiteral("folders/f/link")),
                          HttpResponse::error(500, QStringLiteral("boom"), QStringLiteral("Broken")));
    const auto before = store.details().at(QStringLiteral("f"));
    model->openLinkSheet(false);
    model->linkSheet()->submit();
    settle([&] { return model->linkSheet() == nullptr; });
    EXPECT_TRUE(store.problemText().startsWith(strings::format("mac.folders.error.change", {"Design", ""})));
    EXPECT_EQ(store.details().at(QStringLiteral("f")), before);
}

}  // namespace
