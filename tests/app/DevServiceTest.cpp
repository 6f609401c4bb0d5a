// The development service of `make run`: the seed gives the demo account its workspaces, members,
// meetings and soon-starting events; the state file (owner-only) brings every session back.
#include "fakes/FakeVeltoService.h"
#include "support/TaskWait.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <set>
#include <gtest/gtest.h>

using namespace velto;

namespace {
nlohmann::json seed() {
    QFile file(QStringLiteral(VELTO_SOURCE_DIR) + QStringLiteral("/resources/dev/seed.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return nlohmann::json::parse(file.readAll().toStdString());
}
}  // namespace

TEST(DevService, TheSeedAndTheStateCarryTheDemoAccountAcrossStarts) {
    fakes::FakeVeltoService first;
    first.applySeed(seed());
    fakes::FakeUser* demo = first.userByEmail(QStringLiteral("demo@velto.test"));
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(first.userByEmail(QStringLiteral("sam@velto.test")), nullptr) << "another member";
    EXPECT_EQ(first.accountState(demo->id)["organization"]["name"], "Northwind Team");
    const auto& organizations = first.state["organizations"];
    ASSERT_EQ(organizations.size(), 2u);
    EXPECT_EQ(organizations[0]["kind"], "personal");
    EXPECT_EQ(organizations[1]["kind"], "team");
    EXPECT_FALSE(first.state["workspace_meetings"].empty());
    for (const auto& event : first.state["calendar_events"]) {
        const QDateTime start = QDateTime::fromString(QString::fromStdString(event["start_at"]), Qt::ISODate);
        EXPECT_GT(start, QDateTime::currentDateTimeUtc()) << "seeded events are soon";
        EXPECT_LT(start, QDateTime::currentDateTimeUtc().addSecs(24 * 3600));
    }

    const auto tokens = first.issueTokens(demo->id);
    fakes::FakeVeltoService second;
    second.restore(first.snapshot());
    EXPECT_EQ(second.userForRefreshToken(tokens.refreshToken), demo->id);
    EXPECT_EQ(second.userForAccessToken(tokens.accessToken), demo->id);
    EXPECT_EQ(second.state["workspace_meetings"], first.state["workspace_meetings"]);
    EXPECT_NE(second.issueTokens(demo->id).refreshToken, tokens.refreshToken) << "new sessions do not repeat old ones";
}

TEST(DevService, TheSeededFoldersHoldTheSeedsOwnMeetingsAndSeries) {
    const auto all = seed();
    const auto& folders = all["folders"];
    std::map<std::string, nlohmann::json> meetings;
    for (const auto& meeting : folders["meetings"]) meetings[meeting["id"]] = meeting;
    for (const auto& folder : folders["folders"])
        for (const auto& id : folder["meeting_ids"]) EXPECT_TRUE(meetings.count(id)) << folder["id"] << " files " << id;
    std::set<std::string> series;
    for (const auto& meeting : all["workspace_meetings"]) {
        ASSERT_TRUE(meetings.count(meeting["id"])) << meeting["id"] << " is in no folder's list";
        EXPECT_EQ(meetings[meeting["id"]]["title"], meeting["title"]);
        EXPECT_EQ(meetings[meeting["id"]]["started_at"], meeting["started_at"]);
        if (meeting.contains("series_uid")) series.insert(meeting["series_uid"]);
    }
    std::set<std::string> events;
    for (const auto& event : all["calendar_events"])
        if (event.contains("ical_uid")) events.insert(event["ical_uid"]);
    int followed = 0;
    for (const auto& folder : folders["folders"])
        for (const auto& uid : folder.value("calendar_uids", nlohmann::json::array())) {
            ++followed;
            EXPECT_TRUE(series.count(uid) && events.count(uid)) << uid << " is no seeded meeting's and event's series";
        }
    EXPECT_GT(followed, 0);
}

TEST(DevService, TheProgramKeepsItsStateOwnerOnlyAndSavesWhenStopped) {
    test::TempDir temp;
    const QString state = temp.file("state.json");
    QProcess service;
    service.start(QStringLiteral(VELTO_FAKE_SERVICE),
                  {"--port", "0", "--seed", QStringLiteral(VELTO_SOURCE_DIR) + "/resources/dev/seed.json", "--state", state});
    ASSERT_TRUE(service.waitForStarted(5000));
    QByteArray out;
    ASSERT_TRUE(test::spinUntil([&] {
        out += service.readAllStandardOutput();
        return out.contains('\n');
    }, 10000));
    EXPECT_TRUE(out.startsWith("http://127.0.0.1:"));
    ASSERT_TRUE(test::spinUntil([&] { return QFileInfo::exists(state); }, 5000));
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(5000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(QFileInfo(state).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto saved = nlohmann::json::parse(file.readAll().toStdString());
    EXPECT_EQ(saved["users"].size(), 3u);
}
