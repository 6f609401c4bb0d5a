// Folder records, sharing records, details, filing choices and change answers, read from the case
// tables in fixtures/folders; request bodies; group controls; addable groups.
#include "FolderFixtures.h"
#include "api/FolderRecords.h"

#include <QLocale>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::api;
using nlohmann::json;
using velto::api::testing::folderFixture;

namespace {

json text(const std::optional<QString>& s) { return s ? json(s->toStdString()) : json(nullptr); }
json text(const QString& s) { return s.toStdString(); }
json feature(const PolicyFeature& f) { return {{"available", f.available}, {"reason", text(f.reason)}}; }
json texts(const std::vector<QString>& list) {
    json out = json::array();
    for (const auto& s : list) out.push_back(s.toStdString());
    return out;
}

json view(const FolderLink& l) {
    return {{"url", l.url ? json(l.url->toString().toStdString()) : json(nullptr)},
            {"role", text(rawValue(l.role))},
            {"status", text(rawValue(l.status))},
            {"use_count", l.useCount},
            {"max_uses", l.maxUses ? json(*l.maxUses) : json(nullptr)}};
}

json view(const Folder& f) {
    json recap = nullptr;
    if (f.recapDestination)
        recap = {{"connection_id", text(f.recapDestination->connectionId)}, {"target", text(f.recapDestination->target)},
                 {"target_label", text(f.recapDestination->targetLabel)}};
    return {{"visibility", text(rawValue(f.visibility))},
            {"is_owner", f.isOwner},
            {"can_manage", f.canManage},
            {"joined", f.joined},
            {"general_role", text(rawValue(f.generalRole))},
            {"my_role", f.myRole ? text(rawValue(*f.myRole)) : json(nullptr)},
            {"member_count", f.memberCount},
            {"subfolder_count", f.subfolderCount},
            {"meeting_count", f.meetingCount},
            {"open_action_count", f.openActionCount},
            {"can_file", feature(f.canFile)},
            {"can_join", feature(f.canJoin)},
            {"can_leave", feature(f.canLeave)},
            {"description", text(f.description)},
            {"link", f.link ? view(*f.link) : json(nullptr)},
            {"parent_id", text(f.parentId)},
            {"parent_name", text(f.parentName)},
            {"audience", text(f.audience)},
            {"my_access_via", text(f.myAccessVia)},
            {"move_note", text(f.moveNote)},
            {"calendar_uids", texts(f.calendarUids)},
            {"archived", f.isArchived()},
            {"recap_destination", recap},
            {"qualified_name", text(f.qualifiedName())}};
}

json view(const FolderDetail& d) {
    json members = json::array(), roles = json::array(), groups = json::array(), subfolders = json::array(), archived = json::array();
    for (const auto& m : d.members) {
        members.push_back(text(m.name));
        roles.push_back(text(rawValue(m.role)));
    }
    for (const auto& g : d.groups) groups.push_back(text(g.groupId));
    for (const auto& s : d.subfolders) {
        subfolders.push_back(text(s.id));
        if (s.isArchived()) archived.push_back(text(s.id));
    }
    json untitled = json::array(), titles = json::array(), edits = json::array();
    for (const auto& m : d.meetings) untitled.push_back(m.isUntitled);
    for (const auto& i : d.openActions) {
        titles.push_back(text(i.meetingDisplayTitle(QStringLiteral("(untitled)"))));
        edits.push_back(feature(i.edit));
    }
    return {{"meetings", d.meetings.size()},
            {"members", members},
            {"member_roles", roles},
            {"groups", groups},
            {"subfolders", subfolders},
            {"archived_subfolders", archived},
            {"group_sharing", d.groupSharing ? feature(*d.groupSharing) : json(nullptr)},
            {"meeting_untitled", untitled},
            {"item_titles", titles},
            {"item_edit", edits}};
}

json view(const FolderMembershipChange& c) {
    json refused = json::array();
    for (const auto& r : c.refused) refused.push_back({text(r.meetingId), text(rawValue(r.reason))});
    return {{"added", texts(c.added)}, {"removed", texts(c.removed)}, {"refused", refused}};
}

json view(const FolderGroup& g) {
    return {{"group_id", text(g.groupId)}, {"name", text(g.name)}, {"role", text(rawValue(g.role))}, {"member_count", g.memberCount},
            {"managed_by_directory", g.managedByDirectory}, {"added", g.addedAt.has_value()}};
}
json view(const OrganizationMember& m) {
    return {{"membership_id", text(m.membershipId)}, {"first_name", text(m.firstName)}, {"last_name", text(m.lastName)},
            {"email", text(m.email)}, {"display_name", text(m.displayName())}};
}
json view(const OrganizationGroup& g) {
    return {{"id", text(g.id)}, {"name", text(g.name)}, {"managed_by_directory", g.managedByDirectory}};
}
json view(const FolderFiling& f) {
    return {{"visibility", text(rawValue(f.visibility))}, {"is_owner", f.isOwner}, {"contains", f.contains},
            {"follows_series", f.followsSeries}, {"audience", text(f.audience)}, {"parent_name", text(f.parentName)},
            {"add", feature(f.add)}, {"remove", feature(f.remove)}, {"follow", feature(f.follow)},
            {"display_name", text(f.displayName())}};
}
json view(const FolderLinkPreview& p) {
    return {{"owner_name", text(p.ownerName)}, {"organization_id", text(p.organizationId)},
            {"organization_name", text(p.organizationName)}, {"role", text(rawValue(p.role))}, {"joined", p.joined},
            {"as_guest", p.asGuest}, {"can_join", feature(p.canJoin)}};
}
json view(const FolderLinkJoin& j) { return {{"folder_id", text(j.folderId)}, {"organization_id", text(j.organizationId)}}; }

// Each case either fails to read, or reads into a view whose keys named in "expect" hold those values.
template <class Record>
void runCases(const json& cases) {
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const std::string name = c["case"];
        if (c.value("fails", false)) {
            EXPECT_ANY_THROW(Record::fromJson(c["input"])) << name;
            continue;
        }
        json got;
        try {
            got = view(Record::fromJson(c["input"]));
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        for (const auto& [key, expected] : c["expect"].items()) EXPECT_EQ(got[key], expected) << name << ": " << key;
    }
}

}  // namespace

TEST(FolderRecord, ReadsByTheTable) { runCases<Folder>(folderFixture("folders.json")); }

TEST(FolderRecord, FallbackFeatureIsOneSharedValue) {
    const json sparse = {{"id", "f"}, {"name", "n"}, {"updated_at", "2025-03-01T09:30:00Z"}};
    const Folder a = Folder::fromJson(sparse);
    EXPECT_EQ(&fallbackFeature(), &fallbackFeature());
    EXPECT_EQ(a.canFile, fallbackFeature());
    EXPECT_FALSE(fallbackFeature().message.has_value());
    EXPECT_FALSE(fallbackFeature().action.has_value());
    // Two folders that differ only in their change time are different.
    json later = sparse;
    later["updated_at"] = "2025-03-01T09:30:01Z";
    EXPECT_NE(a, Folder::fromJson(later));
    EXPECT_EQ(a, Folder::fromJson(sparse));
}

TEST(FolderDetailRecord, ReadsByTheTable) {
    const json table = folderFixture("details.json");
    json cases = json::array();
    for (json c : table["cases"]) {
        json input = table["base"];
        if (c.contains("merge"))
            for (const auto& [key, value] : c["merge"].items()) input[key] = value;
        if (c.contains("remove")) input.erase(c["remove"].get<std::string>());
        c["input"] = input;
        cases.push_back(c);
    }
    runCases<FolderDetail>(cases);
}

TEST(FolderMembershipChangeRecord, ReadsEachListElementByElement) { runCases<FolderMembershipChange>(folderFixture("changes.json")); }

TEST(FolderSharingRecords, ReadByTheirTables) {
    const json table = folderFixture("records.json");
    runCases<FolderGroup>(table["folder_groups"]);
    runCases<OrganizationMember>(table["organization_members"]);
    runCases<OrganizationGroup>(table["organization_groups"]);
    runCases<FolderFiling>(table["filings"]);
    runCases<FolderLinkPreview>(table["link_previews"]);
    runCases<FolderLinkJoin>(table["link_joins"]);
}

TEST(FolderEnumerations, RawValuesAreExact) {
    EXPECT_EQ(folderVisibilityFromRaw(QStringLiteral("organization")), FolderVisibility::organization);
    EXPECT_EQ(folderVisibilityFromRaw(QStringLiteral("Private")), std::nullopt);
    EXPECT_EQ(folderRoleFromRaw(QStringLiteral("owner")), std::nullopt);
    EXPECT_EQ(folderStandingFromRaw(QStringLiteral("owner")), FolderStanding::owner);
    EXPECT_EQ(folderListScopeFromRaw(QStringLiteral("browse")), FolderListScope::browse);
    EXPECT_EQ(folderLinkStatusFromRaw(QStringLiteral("used_up")), FolderLink::Status::usedUp);
    EXPECT_EQ(folderLinkStatusFromRaw(QStringLiteral("ACTIVE")), std::nullopt);
}

TEST(FolderBodies, WriteTheirKeysByTheirRules) {
    struct Case {
        const char* name;
        nlohmann::ordered_json body;
        const char* expected;
    };
    const QDateTime march = QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    const Case cases[] = {
        {"update with a name", UpdateFolderBody{.name = QStringLiteral("Q2")}.toJson(), R"({"name":"Q2"})"},
        {"update unarchiving", UpdateFolderBody{.archived = false}.toJson(), R"({"archived":false})"},
        {"update with nothing", UpdateFolderBody{}.toJson(), R"({})"},
        {"update with an empty series list", UpdateFolderBody{.calendarUids = std::vector<QString>{}}.toJson(), R"({"calendar_uids":[]})"},
        {"update in the written order",
         UpdateFolderBody{QStringLiteral("n"), std::vector<QString>{QStringLiteral("s")}, true, FolderVisibility::link, FolderRole::collaborator}.toJson(),
         R"({"name":"n","archived":true,"visibility":"link","calendar_uids":["s"],"general_role":"collaborator"})"},
        {"move to the top", MoveFolderBody{}.toJson(), R"({"parent_id":null})"},
        {"move under a folder", MoveFolderBody{QStringLiteral("p1")}.toJson(), R"({"parent_id":"p1"})"},
        {"new folder with nothing optional", CreateFolderBody{QStringLiteral("Team")}.toJson(), R"({"name":"Team","calendar_uids":[]})"},
        {"new folder in full",
         CreateFolderBody{QStringLiteral("Team"), {QStringLiteral("s1")}, FolderVisibility::organization, QStringLiteral("d"), QStringLiteral("p")}.toJson(),
         R"({"name":"Team","visibility":"organization","description":"d","calendar_uids":["s1"],"parent_id":"p"})"},
        {"link with the role alone", CreateFolderLinkBody{}.toJson(), R"({"role":"viewer"})"},
        {"link with expiry and limit",
         CreateFolderLinkBody{FolderRole::collaborator, CreateFolderLinkBody::expiryText(march), 10}.toJson(),
         R"({"role":"collaborator","expires_at":"2025-03-01T09:30:00.000Z","max_uses":10})"},
        {"no meetings", FolderMeetingsBody{}.toJson(), R"({"meeting_ids":[]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.body.dump(), c.expected) << c.name;
    // An expiry in another zone goes out in UTC.
    const QDateTime local = QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(CreateFolderLinkBody::expiryText(local), QStringLiteral("2025-03-01T09:30:00.000Z"));
}

TEST(FolderGroupControls, FollowTheRightAndTheGroups) {
    const PolicyFeature refused{false, QStringLiteral("plan"), QStringLiteral("Upgrade"), std::nullopt};
    const PolicyFeature quiet{false, QStringLiteral("plan"), QString(), std::nullopt};
    const std::vector<FolderGroup> two{{QStringLiteral("g1")}, {QStringLiteral("g2")}};
    struct Case {
        const char* name;
        FolderGroupControls got;
        FolderGroupControls expected;
    };
    auto controls = [](std::optional<QString> m, bool add, bool change, bool remove) {
        FolderGroupControls c;
        c.message = std::move(m);
        c.canAdd = add;
        c.canChangeRole = change;
        c.canRemove = remove;
        return c;
    };
    const Case cases[] = {
        {"manager without the right", {true, std::nullopt, {}}, controls(std::nullopt, false, false, true)},
        {"manager refused with a message", {true, refused, {}}, controls(QStringLiteral("Upgrade"), false, false, true)},
        {"manager refused with an empty message", {true, quiet, {}}, controls(std::nullopt, false, false, true)},
        {"manager with the right", {true, PolicyFeature::availableFeature(), {}}, controls(std::nullopt, true, true, true)},
        {"viewer, refused, with groups", {false, refused, two}, controls(QStringLiteral("Upgrade"), false, false, false)},
        {"viewer, refused, without groups", {false, refused, {}}, controls(std::nullopt, false, false, false)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

TEST(AddableGroups, LeaveOutTakenGroupsFilterAndSortByName) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<OrganizationGroup> all{{QStringLiteral("g1"), QStringLiteral("Team 10")}, {QStringLiteral("g2"), QStringLiteral("sales")},
                                             {QStringLiteral("g3"), QStringLiteral("Team 2")},  {QStringLiteral("g4"), QStringLiteral("Board")},
                                             {QStringLiteral("g5"), QStringLiteral("Sales")},   {QStringLiteral("g6"), QStringLiteral("Team 2")}};
    const std::vector<FolderGroup> taken{{QStringLiteral("g4")}};
    auto ids = [](const std::vector<OrganizationGroup>& groups) {
        QStringList out;
        for (const auto& g : groups) out << g.id;
        return out.join(QLatin1Char(','));
    };
    struct Case {
        const char* query;
        const char* expected;
    };
    const Case cases[] = {
        {"", "g2,g5,g3,g6,g1"},   // numbers by value, equal names keep their order, case does not count
        {"  \n", "g2,g5,g3,g6,g1"},
        {"TEAM", "g3,g6,g1"},
        {" ales ", "g2,g5"},
        {"board", ""},  // already on the folder
    };
    for (const auto& c : cases) EXPECT_EQ(ids(addableGroups(all, taken, QString::fromUtf8(c.query))), c.expected) << c.query;

    // The C locale, the default of many machines, orders numbers by value too.
    QLocale::setDefault(QLocale::c());
    const std::vector<OrganizationGroup> teams{{QStringLiteral("t10"), QStringLiteral("Team 10")},
                                               {QStringLiteral("t2"), QStringLiteral("Team 2")},
                                               {QStringLiteral("t3"), QStringLiteral("team 3")}};
    EXPECT_EQ(ids(addableGroups(teams, {}, QString())), "t2,t3,t10");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
