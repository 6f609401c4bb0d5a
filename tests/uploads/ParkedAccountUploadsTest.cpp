// Uploads of parked accounts against the fake service: each account's policy and recordings go
// through that account's own client.
#include "uploads/ParkedAccountUploads.h"

#include "accounts/ClientAccountService.h"
#include "core/Ids.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "api/VeltoClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::uploads;
using namespace std::chrono_literals;
using accounts::ParkedSession;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json policyAllowing(bool cloudMeetings) {
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features",
             {{"ask", {{"available", true}}},
              {"notes", {{"available", true}}},
              {"live_assist", {{"available", true}}},
              {"cloud_meetings", {{"available", cloudMeetings}, {"reason", "local_only"}}},
              {"sending", {{"available", true}}}}}};
}

class ParkedAccountUploadsTest : public ::testing::Test {
protected:
    enum class Policy { allows, blocks, fails };

    ParkedAccountUploadsTest() {
        EXPECT_TRUE(service.listen());
        fakes::installPolicyRoutes(service);
        // Each user's own policy, by the bearer of the request.
        service.http().script(
            "GET", service.v1(QStringLiteral("policy")),
            [this](const HttpRequest& request) {
                const auto user = service.authenticate(request);
                if (!user) return fakes::FakeVeltoService::unauthorized();
                switch (policies.value(*user, Policy::allows)) {
                case Policy::allows: return HttpResponse::data(policyAllowing(true));
                case Policy::blocks: return HttpResponse::data(policyAllowing(false));
                case Policy::fails: break;
                }
                return HttpResponse::error(503, QStringLiteral("unavailable"), QStringLiteral("Down"));
            },
            -1);
        ada = service.addUser(QStringLiteral("ada@example.com")).id;
        bob = service.addUser(QStringLiteral("bob@example.com")).id;
    }

    ParkedSession sessionOf(const QString& user, std::optional<QString> email) {
        const auto issued = service.issueTokens(user);
        auto tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken});
        auto client = std::make_shared<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                         nullptr, QStringLiteral("en"));
        return {user, std::move(email), user + QStringLiteral(" Name"), QStringLiteral("org_1"), client};
    }
    std::unique_ptr<ParkedAccountUploads> make(std::vector<ParkedSession> list) {
        return std::make_unique<ParkedAccountUploads>(
            db,
            [this, list] {
                ++reads;
                return list;
            },
            &preferences, &clock);
    }
    bool settle(ParkedAccountUploads& uploads) {
        return QTest::qWaitFor([&] { return !uploads.running(); }, 5000);
    }

    // A completed cloud meeting of the owner with one sealed take whose two tracks are on disk.
    QUuid addMeetingWithTake(const QString& owner, const QString& remoteId) {
        const QUuid meeting = ids::newUuid();
        const QDateTime t = clock.now();
        db->queue().write([&](store::Database& d) {
            d.execute(
                "INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, remote_id, "
                "created_at, updated_at, completed_at, synced_at, mode, organization_id) "
                "VALUES (?, ?, 'M', ?, ?, 'w', ?, ?, ?, ?, ?, 'cloud', ?)",
                ids::upper(meeting), owner, t, t, remoteId, t, t, t, t, QStringLiteral("org_1"));
        });
        addTake(meeting);
        return meeting;
    }
    // A sealed take of five seconds whose two tracks are on disk.
    void addTake(const QUuid& meeting) {
        const QDateTime t = clock.now();
        MeetingRecordingTake take;
        take.id = ids::newUuid();
        take.meetingId = meeting;
        take.start = 0;
        take.end = 5;
        const QString folder = RecordingLibrary::recordingsFolder(meeting);
        take.microphoneAudioFile = trackFilePath(folder, take.id, api::RecordingTrack::microphone);
        take.systemAudioFile = trackFilePath(folder, take.id, api::RecordingTrack::system);
        db->queue().write([&](store::Database& d) {
            RecordingTakeStore::insertRecordingTake(d, take, t);
            RecordingTakeStore::sealRecordingTake(d, take.id, take.end);
        });
        for (const QString& path : {take.microphoneAudioFile, *take.systemAudioFile}) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("audio");
        }
    }
    QList<HttpRequest> recordingsSent(const QString& remoteId) {
        return service.http().requests("POST", service.v1(QStringLiteral("meetings/") + remoteId + QStringLiteral("/recordings")));
    }

    test::TempDir temp;
    test::FakeClock clock;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    fakes::FakeVeltoService service;
    QHash<QString, Policy> policies;
    QString ada, bob;
    int reads = 0;
};

}  // namespace

TEST_F(ParkedAccountUploadsTest, WithoutParkedAccountsAPassEndsAtOnce) {
    auto uploads = make({});
    uploads->schedule();
    EXPECT_FALSE(uploads->running());
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(uploads->libraries().empty());
}

TEST_F(ParkedAccountUploadsTest, AsksDuringAPassAddUpToOneMoreRound) {
    auto uploads = make({sessionOf(ada, QStringLiteral("ada@example.com"))});
    service.http().clearScripts();
    service.state["policy"] = policyAllowing(false);
    service.http().script("GET", service.v1(QStringLiteral("policy")),
                          [this](const HttpRequest& request) { return service.http().routeAnswer(request).after(100); }, -1);
    uploads->schedule();
    EXPECT_TRUE(uploads->running());
    uploads->schedule();
    uploads->schedule();
    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(service.http().count("GET", service.v1(QStringLiteral("policy"))), 2);
}

// The uploads go while a pass waits for an account's policy (the application quitting, say); the
// answer that comes after is dropped, and nothing of the pass writes to the preferences any more.
TEST_F(ParkedAccountUploadsTest, APolicyAnswerAfterTheUploadsAreGoneIsDropped) {
    auto uploads = make({sessionOf(ada, QStringLiteral("ada@example.com"))});
    service.http().clearScripts();
    service.state["policy"] = policyAllowing(true);
    service.http().script("GET", service.v1(QStringLiteral("policy")),
                          [this](const HttpRequest& request) { return service.http().routeAnswer(request).after(200); }, -1);
    int writes = 0;
    QObject::connect(&preferences, &Preferences::changed, [&] { ++writes; });
    uploads->schedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.http().count("GET", service.v1(QStringLiteral("policy"))) > 0; }, 5000));
    const int writesBefore = writes;
    uploads.reset();
    QTest::qWait(600);
    EXPECT_EQ(writes, writesBefore);
}

TEST_F(ParkedAccountUploadsTest, OnlyAnAccountWhosePolicyAllowsCloudMeetingsUploadsThroughItsOwnClient) {
    const QString cy = service.addUser(QStringLiteral("cy@example.com")).id;
    policies[bob] = Policy::blocks;
    policies[cy] = Policy::fails;
    addMeetingWithTake(ada, QStringLiteral("R-ada"));
    addMeetingWithTake(bob, QStringLiteral("R-bob"));
    addMeetingWithTake(cy, QStringLiteral("R-cy"));
    const auto adaSession = sessionOf(ada, QStringLiteral("ada@example.com"));
    auto uploads = make({adaSession, sessionOf(bob, QStringLiteral("bob@example.com")), sessionOf(cy, std::nullopt)});

    int adaTracksBeforeDiagnostics = -1;
    QStringList diagnosed;
    uploads->setDiagnosticsStep([&](ParkedAccountUploads::Library& library) -> QCoro::Task<> {
        diagnosed << *library.meetings->ownerId();
        adaTracksBeforeDiagnostics = int(recordingsSent(QStringLiteral("R-ada")).size());
        co_return;
    });
    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));

    const auto sent = recordingsSent(QStringLiteral("R-ada"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + adaSession.client->tokens()->load()->accessToken.toUtf8());
    EXPECT_EQ(adaTracksBeforeDiagnostics, 2);
    EXPECT_EQ(diagnosed, QStringList{ada});
    EXPECT_TRUE(recordingsSent(QStringLiteral("R-bob")).isEmpty());
    EXPECT_TRUE(recordingsSent(QStringLiteral("R-cy")).isEmpty());
    EXPECT_TRUE(uploads->libraries().at(ada)->meetings->syncEnabled());
    EXPECT_FALSE(uploads->libraries().at(bob)->meetings->syncEnabled());
    EXPECT_FALSE(uploads->libraries().at(cy)->meetings->syncEnabled());

    // Once allowed, the account's next pass sends its recordings.
    policies[bob] = Policy::allows;
    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));
    EXPECT_EQ(recordingsSent(QStringLiteral("R-bob")).size(), 2);
    EXPECT_EQ(recordingsSent(QStringLiteral("R-ada")).size(), 2);  // nothing sent twice
}

TEST_F(ParkedAccountUploadsTest, AWaitingMeetingIsCreatedThroughTheAccountsClientThenItsRecordingFollows) {
    const auto adaSession = sessionOf(ada, QStringLiteral("ada@example.com"));
    auto uploads = make({adaSession});
    auto& library = *uploads->library(adaSession).meetings;
    StoredMeeting meeting;
    meeting.id = ids::newUuid();
    meeting.title = QStringLiteral("Planning");
    meeting.startedAt = clock.now();
    meeting.endedAt = clock.now().addSecs(60);
    meeting.transcriberId = QStringLiteral("deepgram-nova-3");
    library.insertMeeting(meeting);
    TranscriptSegment line;
    line.id = ids::newUuid();
    line.start = 1;
    line.end = 2;
    line.text = QStringLiteral("Hello there");
    db->queue().write([&](store::Database& d) {
        d.execute("UPDATE meetings SET completed_at = started_at, mode = 'cloud', organization_id = 'org_1' WHERE id = ?",
                  ids::upper(meeting.id));
        store::records::upsert(d, store::segmentRecord(line, ids::upper(meeting.id)));
    });
    addTake(meeting.id);

    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));
    const auto created = service.http().requests("POST", service.v1(QStringLiteral("meetings")));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(service.authenticate(created[0]), ada);
    const QString remoteId = library.storedMeeting(meeting.id)->remoteId.value_or(QString());
    ASSERT_FALSE(remoteId.isEmpty());
    EXPECT_EQ(recordingsSent(remoteId).size(), 2);
}

TEST_F(ParkedAccountUploadsTest, EachAccountKeepsOneLibraryWithItsOwnerWorkspaceAndAuthor) {
    auto withMail = sessionOf(ada, QStringLiteral("ada@example.com"));
    auto withoutMail = sessionOf(bob, std::nullopt);
    auto uploads = make({withMail, withoutMail});
    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));
    auto* first = uploads->libraries().at(ada).get();
    uploads->schedule();
    ASSERT_TRUE(settle(*uploads));
    EXPECT_EQ(uploads->libraries().size(), 2u);
    EXPECT_EQ(uploads->libraries().at(ada).get(), first);
    EXPECT_EQ(&uploads->library(withMail), first);
    EXPECT_EQ(first->meetings->ownerId(), ada);
    EXPECT_EQ(first->meetings->organizationId(), QStringLiteral("org_1"));
    EXPECT_EQ(first->meetings->recordedBy(), (RecordedBy{QStringLiteral("ada@example.com"), ada + QStringLiteral(" Name")}));
    EXPECT_FALSE(uploads->libraries().at(bob)->meetings->recordedBy());
}

TEST_F(ParkedAccountUploadsTest, TheLoopAsksEvery600Seconds) {
    auto uploads = make({});
    uploads->start();
    uploads->start();
    clock.advance(599s);
    EXPECT_EQ(reads, 0);
    clock.advance(1s);
    EXPECT_EQ(reads, 1);
    clock.advance(600s);
    EXPECT_EQ(reads, 2);
    uploads.reset();
    clock.advance(600s);  // the loop holds the object weakly: nothing after it is gone
    EXPECT_EQ(reads, 2);
}

TEST_F(ParkedAccountUploadsTest, ParkedSessionsOfTheAccountStore) {
    auto mainTokens = std::make_shared<api::InMemoryTokenStore>();
    api::VeltoClient main(service.rootUrl(), mainTokens, api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
    accounts::ClientAccountService accountService(main);
    const auto issued = service.issueTokens(ada);
    auto parked = std::make_shared<accounts::MemoryParkedAccountStore>(std::vector<accounts::ParkedAccount>{
        {ada, QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QStringLiteral("org_1"), std::nullopt,
         {issued.accessToken, issued.refreshToken}}});
    Preferences defaults;
    accounts::AccountStore store(accountService, parked, &defaults);
    addMeetingWithTake(ada, QStringLiteral("R-ada"));

    ParkedAccountUploads uploads(db, store, &preferences, &clock);
    uploads.schedule();
    ASSERT_TRUE(settle(uploads));
    ASSERT_EQ(uploads.libraries().size(), 1u);
    EXPECT_EQ(uploads.libraries().at(ada)->client, store.parkedSessions().at(0).client);
    const auto sent = recordingsSent(QStringLiteral("R-ada"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + issued.accessToken.toUtf8());
}
