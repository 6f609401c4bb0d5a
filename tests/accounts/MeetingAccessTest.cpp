#include "accounts/MeetingAccess.h"

#include "core/Strings.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;

namespace {
struct StoredRow {
    bool cloud;
    std::optional<QString> remote;
};

class FakeLookup final : public MeetingAccessLookup {
public:
    std::map<QUuid, StoredRow> rows;
    std::map<QString, ActionMap> workspace;
    bool isCloudMeeting(const QUuid& id) const override {
        auto it = rows.find(id);
        return it != rows.end() && it->second.cloud;
    }
    std::optional<QString> remoteIdentifier(const QUuid& id) const override {
        auto it = rows.find(id);
        return it == rows.end() ? std::nullopt : it->second.remote;
    }
    std::optional<ActionMap> workspaceActions(const QString& remote) const override {
        auto it = workspace.find(remote);
        if (it == workspace.end()) return std::nullopt;
        return it->second;
    }
};

const PolicyFeature kAvailable = PolicyFeature::availableFeature();
}  // namespace

TEST(MeetingAccess, OwnAndCloudMeetings) {
    FakeLookup lookup;
    const QUuid local = QUuid::createUuid(), notUploaded = QUuid::createUuid(), unlisted = QUuid::createUuid(),
                listed = QUuid::createUuid();
    lookup.rows[local] = {false, QStringLiteral("r-local")};
    lookup.rows[notUploaded] = {true, std::nullopt};
    lookup.rows[unlisted] = {true, QStringLiteral("r-unlisted")};
    lookup.rows[listed] = {true, QStringLiteral("r-listed")};
    lookup.workspace[QStringLiteral("r-listed")] = {{QStringLiteral("rename"), kAvailable}};

    EXPECT_EQ(accessForMeeting(std::nullopt, lookup, true), MeetingAccess::own());
    EXPECT_EQ(accessForMeeting(local, lookup, true), MeetingAccess::own());
    EXPECT_EQ(accessForMeeting(notUploaded, lookup, true), MeetingAccess::own());
    EXPECT_EQ(workspaceIdForMeeting(local, lookup), std::nullopt);
    EXPECT_EQ(workspaceIdForMeeting(listed, lookup), QStringLiteral("r-listed"));

    const auto missing = accessForMeeting(unlisted, lookup, true);
    EXPECT_EQ(missing, MeetingAccess::cloud({}));
    EXPECT_NE(missing, MeetingAccess::own());
    EXPECT_FALSE(missing.allows(QStringLiteral("rename")));

    const auto access = accessForMeeting(listed, lookup, true);
    EXPECT_TRUE(access.allows(QStringLiteral("rename")));
    EXPECT_FALSE(access.allows(QStringLiteral("delete")));
    EXPECT_TRUE(MeetingAccess::own().allows(QStringLiteral("delete")));
}

TEST(MeetingAccess, OfflineEverythingButAskIsReadOnly) {
    const PolicyFeature refused{false, QStringLiteral("role"), QStringLiteral("Viewers cannot share"), std::nullopt};
    const ActionMap actions{{QStringLiteral("rename"), kAvailable},
                            {QStringLiteral("ask"), kAvailable},
                            {QStringLiteral("share"), refused},
                            {QStringLiteral("Ask"), kAvailable}};
    EXPECT_EQ(addOfflineReadOnly(actions, true), actions);
    const auto offline = addOfflineReadOnly(actions, false);
    ASSERT_EQ(offline.size(), actions.size());
    const PolicyFeature readOnly{false, QStringLiteral("offline"), strings::text("mac.offline.read_only"), std::nullopt};
    EXPECT_EQ(offline.at(QStringLiteral("rename")), readOnly);
    EXPECT_EQ(offline.at(QStringLiteral("share")), readOnly);
    EXPECT_EQ(offline.at(QStringLiteral("Ask")), readOnly);  // only "ask" exactly is kept
    EXPECT_EQ(offline.at(QStringLiteral("ask")), kAvailable);
    EXPECT_FALSE(offline.count(QStringLiteral("delete")));

    const auto access = MeetingAccess::cloud(offline);
    EXPECT_EQ(access.feature(QStringLiteral("rename"))->reason, QStringLiteral("offline"));
    EXPECT_EQ(access.feature(QStringLiteral("ask")), std::nullopt);
}
