#include "diagnostics/DiagnosticsQueue.h"

#include "api/APIError.h"
#include "api/VeltoClient.h"
#include "core/Dates.h"
#include "core/Ids.h"
#include "fakes/FakeVeltoService.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;
using velto::diagnostics::DiagnosticsQueue;
using velto::diagnostics::MeetingDiagnostics;
using velto::api::APIError;
using velto::store::Database;

namespace {

struct Sent {
    QUuid id;
    std::optional<QString> remote;
    QString version;
    MeetingDiagnostics report;
};

struct RowState {
    QString id;
    std::optional<QString> uploadedAt;
    QString updatedAt;
    int64_t attempts;
    std::optional<QString> nextUploadAt;
    std::optional<QString> error;
    std::string report;

    static RowState decode(const velto::store::Row& row) {
        return {row.get<QString>(0), row.get<std::optional<QString>>(1), row.get<QString>(2), row.get<int64_t>(3),
                row.get<std::optional<QString>>(4), row.get<std::optional<QString>>(5), row.get<std::string>(6)};
    }
};

MeetingDiagnostics sampleReport() {
    MeetingDiagnostics r;
    r.durationSeconds = 600;
    r.performance.lines = 10;
    r.speakers.farEndLines = 4;
    r.echo = MeetingDiagnostics::Echo({12}, 0);
    return r;
}

class DiagnosticsQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = velto::store::AppDatabase::open(temp.file("velto.sqlite"), clock);
        queue = std::make_unique<DiagnosticsQueue>(
            database,
            [this](QUuid id, std::optional<QString> remote, QString version, MeetingDiagnostics report) -> QCoro::Task<> {
                sent.push_back({id, remote, version, report});
                if (hold) {
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(20);
                    co_await timer;
                    if (duringUpload) duringUpload();
                }
                if (!failures.empty()) {
                    auto failure = failures.front();
                    failures.erase(failures.begin());
                    if (failure) std::rethrow_exception(failure);
                }
            },
            DiagnosticsQueue::LibraryScope{[this] { return owner; }, [this] { return organization; }, [this] { return sync; }},
            QStringLiteral("1.4.0 (812)"), clock);
    }

    QUuid addMeeting(const QString& owner_ = "U1", const QString& mode = "local", std::optional<QString> remote = std::nullopt,
                     bool completed = true, std::optional<QString> org = std::nullopt) {
        const QUuid id = velto::core::ids::newUuid();
        const QDateTime now = clock.now();
        database->queue().write([&](Database& db) {
            db.cached("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, mode, remote_id, organization_id) VALUES (?, ?, 'T', ?, ?, 'whisper', ?, ?, ?, ?, ?, ?)")
                .bind(velto::core::ids::upper(id), owner_, now, now, now, now, completed ? std::optional<QDateTime>(now) : std::nullopt,
                      mode, remote, org)
                .execute();
        });
        return id;
    }
    void addSegment(const QUuid& meeting, bool corrected) {
        database->queue().write([&](Database& db) {
            db.cached("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel, "
                      "speaker_corrected_at) VALUES (?, ?, 0, 1, 'hi', 'system', ?)")
                .bind(velto::core::ids::newUpper(), velto::core::ids::upper(meeting),
                      corrected ? std::optional<QDateTime>(clock.now()) : std::nullopt)
                .execute();
        });
    }
    std::optional<RowState> row(const QUuid& meeting) {
        return database->queue().read([&](Database& db) {
            return db.fetchOne<RowState>("SELECT id, uploaded_at, updated_at, upload_attempts, next_upload_at, upload_error, report "
                                         "FROM meeting_diagnostics WHERE meeting_id = ?",
                                         velto::core::ids::upper(meeting));
        });
    }
    void drain() { QCoro::waitFor(queue->uploadPendingDiagnostics()); }
    void markChanged(const QUuid& meeting) {
        const QDateTime now = clock.now();
        database->queue().write([&](Database& db) { DiagnosticsQueue::markDiagnosticsChanged(db, velto::core::ids::upper(meeting), now); });
    }
    static std::exception_ptr error(APIError e) { return std::make_exception_ptr(e); }

    velto::test::TempDir temp;
    velto::test::FakeClock clock;
    std::shared_ptr<velto::store::AppDatabase> database;
    std::unique_ptr<DiagnosticsQueue> queue;
    std::vector<Sent> sent;
    std::vector<std::exception_ptr> failures;
    bool hold = false;
    std::function<void()> duringUpload;
    std::optional<QString> owner = QStringLiteral("U1");
    std::optional<QString> organization;
    bool sync = true;
};

}  // namespace

TEST_F(DiagnosticsQueueTest, StoringAgainKeepsTheRowIdAndClearsTheBackOff) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    const auto first = row(meeting);
    ASSERT_TRUE(first);
    EXPECT_TRUE(velto::core::ids::parse(first->id));
    EXPECT_EQ(first->id, first->id.toUpper());
    EXPECT_EQ(MeetingDiagnostics::fromJsonText(first->report), sampleReport());

    failures = {error(APIError::server(500))};
    drain();
    failures = {error(APIError::forbidden())};
    clock.advance(61s);
    drain();
    ASSERT_EQ(row(meeting)->error, "refused");

    MeetingDiagnostics newer = sampleReport();
    newer.durationSeconds = 900;
    clock.advance(5s);
    queue->keepDiagnostics(newer, meeting);
    const auto second = row(meeting);
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(second->attempts, 0);
    EXPECT_EQ(second->nextUploadAt, std::nullopt);
    EXPECT_EQ(second->error, std::nullopt);
    EXPECT_GT(second->updatedAt, first->updatedAt);
    EXPECT_EQ(MeetingDiagnostics::fromJsonText(second->report).durationSeconds, 900);
}

TEST_F(DiagnosticsQueueTest, NonFiniteMeasurementsAreSanitisedBeforeStoring) {
    const QUuid meeting = addMeeting();
    MeetingDiagnostics report = sampleReport();
    report.performance.lagWorstSeconds = std::numeric_limits<double>::infinity();
    report.echo.medianDbRemoved = std::numeric_limits<double>::quiet_NaN();
    queue->keepDiagnostics(report, meeting);
    const auto stored = row(meeting);
    ASSERT_TRUE(stored);  // kept, not lost to the JSON writer
    const auto decoded = MeetingDiagnostics::fromJsonText(stored->report);
    EXPECT_EQ(decoded.performance.lagWorstSeconds, 0);
    EXPECT_EQ(decoded.echo.medianDbRemoved, 0);
    drain();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DiagnosticsQueueTest, AStoreThatFailsIsLogged) {
    velto::test::LogCapture log;
    queue->keepDiagnostics(sampleReport(), velto::core::ids::newUuid());  // no such meeting: the foreign key refuses it
    EXPECT_TRUE(log.contains("Velto couldn't keep a meeting's diagnostics: "));
}

TEST_F(DiagnosticsQueueTest, WhichMeetingsAreSent) {
    organization = QStringLiteral("O1");
    const QUuid local = addMeeting("U1", "local");
    const QUuid cloudWaiting = addMeeting("U1", "cloud");
    const QUuid cloud = addMeeting("U1", "cloud", QStringLiteral("remote-7"));
    const QUuid unfinished = addMeeting("U1", "local", std::nullopt, false);
    const QUuid otherOwner = addMeeting("U2");
    const QUuid otherOrg = addMeeting("U1", "local", std::nullopt, true, QStringLiteral("O2"));
    const QUuid sameOrg = addMeeting("U1", "local", std::nullopt, true, QStringLiteral("O1"));
    for (const QUuid& m : {local, cloudWaiting, cloud, unfinished, otherOwner, otherOrg, sameOrg}) queue->keepDiagnostics(sampleReport(), m);
    drain();

    std::map<QString, std::optional<QString>> byRow;
    for (const auto& s : sent) byRow[velto::core::ids::upper(s.id)] = s.remote;
    EXPECT_EQ(byRow.size(), 3u);
    EXPECT_TRUE(byRow.count(row(local)->id));
    EXPECT_EQ(byRow[row(local)->id], std::nullopt);  // a local meeting goes without "meeting_id"
    EXPECT_EQ(byRow[row(cloud)->id], "remote-7");
    EXPECT_TRUE(byRow.count(row(sameOrg)->id));
    EXPECT_EQ(sent[0].version, "1.4.0 (812)");
    EXPECT_EQ(row(local)->uploadedAt, row(local)->updatedAt);

    database->queue().write([&](Database& db) {
        db.cached("UPDATE meetings SET remote_id = 'remote-8' WHERE id = ?").bind(velto::core::ids::upper(cloudWaiting)).execute();
    });
    sent.clear();
    drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].remote, "remote-8");

    organization.reset();  // without an organisation every owner's meeting counts
    sent.clear();
    drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(velto::core::ids::upper(sent[0].id), row(otherOrg)->id);
}

TEST_F(DiagnosticsQueueTest, FailuresStopOrBackOff) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::optional<QString> stop;
    };
    const std::vector<Case> cases = {
        {"forbidden", error(APIError::forbidden()), "refused"},
        {"400", error(APIError::server(400)), "refused"},
        {"413", error(APIError::server(413)), "refused"},
        {"422", error(APIError::server(422)), "refused"},
        {"not found", error(APIError::notFound()), "meeting_deleted"},
        {"401", error(APIError::unauthorized()), std::nullopt},
        {"sign-in expired", error(APIError::signInExpired()), std::nullopt},
        {"500", error(APIError::server(500)), std::nullopt},
        {"429", error(APIError::server(429)), std::nullopt},
        {"network", error(APIError::network("offline")), std::nullopt},
        {"not an API error", std::make_exception_ptr(std::runtime_error("boom")), std::nullopt},
    };
    for (const auto& c : cases) {
        const QUuid meeting = addMeeting();
        queue->keepDiagnostics(sampleReport(), meeting);
        failures = {c.failure};
        sent.clear();
        drain();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        const auto state = row(meeting);
        EXPECT_EQ(state->error, c.stop) << c.name;
        EXPECT_EQ(state->uploadedAt, std::nullopt) << c.name;
        EXPECT_EQ(state->attempts, c.stop ? 0 : 1) << c.name;
        EXPECT_EQ(state->nextUploadAt.has_value(), !c.stop.has_value()) << c.name;
        // Done with this row either way.
        failures.clear();
        database->queue().write([&](Database& db) {
            db.cached("DELETE FROM meetings WHERE id = ?").bind(velto::core::ids::upper(meeting)).execute();
        });
    }
}

TEST_F(DiagnosticsQueueTest, BackOffGrowsToAnHour) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    const std::vector<int> delays = {60, 300, 900, 3600, 3600};
    for (size_t i = 0; i < delays.size(); ++i) {
        failures = {error(APIError::network("down"))};
        sent.clear();
        drain();
        ASSERT_EQ(sent.size(), 1u) << i;
        const QDateTime failedAt = clock.now();
        const auto state = row(meeting);
        EXPECT_EQ(state->attempts, static_cast<int64_t>(i + 1));
        EXPECT_EQ(*velto::core::dates::parseDatabaseDate(state->nextUploadAt->toStdString()), failedAt.addSecs(delays[i])) << i;

        clock.advance(std::chrono::seconds(delays[i] - 1));
        sent.clear();
        drain();
        EXPECT_TRUE(sent.empty()) << "waiting " << i;
        clock.advance(1s);
    }
    EXPECT_EQ(DiagnosticsQueue::backoff(0), 60s);
    EXPECT_EQ(DiagnosticsQueue::backoff(7), 3600s);
}

TEST_F(DiagnosticsQueueTest, CorrectionsResendWithTheLiveCount) {
    const QUuid meeting = addMeeting();
    addSegment(meeting, true);
    addSegment(meeting, true);
    addSegment(meeting, false);
    queue->keepDiagnostics(sampleReport(), meeting);
    failures = {error(APIError::server(413))};
    drain();
    ASSERT_EQ(row(meeting)->error, "refused");
    sent.clear();
    drain();
    EXPECT_TRUE(sent.empty());

    clock.advance(1s);
    markChanged(meeting);
    EXPECT_EQ(row(meeting)->error, std::nullopt);
    drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].report.speakers.corrected, 2);
    EXPECT_EQ(MeetingDiagnostics::fromJsonText(row(meeting)->report).speakers.corrected, 0);  // the stored report is not edited
}

TEST_F(DiagnosticsQueueTest, CorrectionDuringBackOffDoesNotBringTheAttemptForward) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    failures = {error(APIError::server(503))};
    drain();
    clock.advance(10s);
    markChanged(meeting);
    EXPECT_EQ(row(meeting)->attempts, 1);
    EXPECT_TRUE(row(meeting)->nextUploadAt);
    sent.clear();
    drain();
    EXPECT_TRUE(sent.empty());
    clock.advance(50s);
    drain();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DiagnosticsQueueTest, AReportStoredDuringItsUploadGoesAgain) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    hold = true;
    duringUpload = [&] {
        clock.advance(2s);
        queue->keepDiagnostics(sampleReport(), meeting);
    };
    drain();
    const auto state = row(meeting);
    ASSERT_TRUE(state->uploadedAt);
    EXPECT_LT(*state->uploadedAt, state->updatedAt);
    hold = false;
    sent.clear();
    drain();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(row(meeting)->uploadedAt, row(meeting)->updatedAt);
}

TEST_F(DiagnosticsQueueTest, OneDrainAtATime) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    hold = true;
    QSignalSpy draining(queue.get(), &DiagnosticsQueue::drainingDiagnosticsChanged);
    auto first = queue->uploadPendingDiagnostics();
    EXPECT_TRUE(queue->drainingDiagnostics());
    auto second = queue->uploadPendingDiagnostics();
    EXPECT_TRUE(second.isReady());
    QCoro::waitFor(first);
    EXPECT_FALSE(queue->drainingDiagnostics());
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(draining.count(), 2);
}

TEST_F(DiagnosticsQueueTest, NothingWithoutSyncOrOwner) {
    const QUuid meeting = addMeeting();
    queue->keepDiagnostics(sampleReport(), meeting);
    QSignalSpy draining(queue.get(), &DiagnosticsQueue::drainingDiagnosticsChanged);
    sync = false;
    drain();
    sync = true;
    owner.reset();
    drain();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(draining.count(), 0);
    EXPECT_EQ(row(meeting)->uploadedAt, std::nullopt);
}

TEST_F(DiagnosticsQueueTest, UnreadableRowsAreSkippedAndLeftAlone) {
    const QUuid broken = addMeeting();
    const QUuid badId = addMeeting();
    const QUuid good = addMeeting();
    for (const QUuid& m : {broken, badId, good}) queue->keepDiagnostics(sampleReport(), m);
    database->queue().write([&](Database& db) {
        db.cached("UPDATE meeting_diagnostics SET report = '{\"duration_seconds\": 1}' WHERE meeting_id = ?")
            .bind(velto::core::ids::upper(broken))
            .execute();
        db.cached("UPDATE meeting_diagnostics SET id = 'not-a-uuid' WHERE meeting_id = ?").bind(velto::core::ids::upper(badId)).execute();
    });
    const auto before = row(broken);
    drain();
    drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(velto::core::ids::upper(sent[0].id), row(good)->id);
    const auto after = row(broken);
    EXPECT_EQ(after->attempts, before->attempts);
    EXPECT_EQ(after->uploadedAt, std::nullopt);
    EXPECT_EQ(after->error, std::nullopt);
}

TEST(DiagnosticsUpload, RequestThroughTheServiceClient) {
    velto::fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    const auto user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw"));
    const auto tokens = service.issueTokens(user.id);
    auto store = std::make_shared<velto::api::InMemoryTokenStore>(velto::api::SessionTokens{tokens.accessToken, tokens.refreshToken});
    auto keys = std::make_shared<velto::api::InMemoryDeviceKeyStore>(QStringLiteral("device-key"));
    velto::api::VeltoClient client(service.rootUrl(), store, velto::api::VeltoClient::sharedSession(), keys, QStringLiteral("en"));
    service.http().route("PUT", service.v1("diagnostics/meetings/{id}"),
                         [](const velto::fakes::HttpRequest&) { return velto::fakes::HttpResponse::empty(204); });

    const QUuid id = QUuid::fromString(QStringLiteral("8F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"));
    MeetingDiagnostics report = sampleReport();
    report.performance.peakMemoryMb = -1;
    QCoro::waitFor(velto::diagnostics::uploadDiagnostics(client, id, QStringLiteral("remote-7"), QStringLiteral("1.4.0 (812)"), report));
    const auto requests = service.http().requests("PUT", service.v1("diagnostics/meetings/{id}"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, service.v1("diagnostics/meetings/8f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f"));
    const auto body = nlohmann::ordered_json::parse(requests[0].body.toStdString());
    std::vector<std::string> keys_;
    for (const auto& [key, _] : body.items()) keys_.push_back(key);
    EXPECT_EQ(keys_, (std::vector<std::string>{"duration_seconds", "performance", "speakers", "whisper", "echo", "meeting_id",
                                               "source", "app_version"}));
    EXPECT_EQ(body["meeting_id"], "remote-7");
    EXPECT_EQ(body["source"], "desktop_macos");
    EXPECT_EQ(body["app_version"], "1.4.0 (812)");
    EXPECT_EQ(body["performance"]["peak_memory_mb"], 0);  // sent sanitised

    QCoro::waitFor(velto::diagnostics::uploadDiagnostics(client, id, std::nullopt, QStringLiteral("1"), report));
    const auto plain = nlohmann::json::parse(service.http().requests().last().body.toStdString());
    EXPECT_FALSE(plain.contains("meeting_id"));
}
