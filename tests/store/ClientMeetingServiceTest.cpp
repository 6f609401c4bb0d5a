// The library's service adapter against the loopback fake: the outcomes the passes act on, and a
// whole call-app and meeting-times pass over the real client.
#include "api/ClientFixture.h"
#include "store/LibraryFixture.h"
#include "store/service/ClientMeetingService.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using velto::api::testing::HttpResponse;
using Outcome = store::MeetingService::RequestOutcome;

namespace {

class ClientMeetingServiceTest : public api::testing::ClientTest {
protected:
    std::shared_ptr<api::VeltoClient> shared{client.get(), [](api::VeltoClient*) {}};
    store::service::ClientMeetingService adapter{shared};
    void SetUp() override { signIn(); }
};

TEST_F(ClientMeetingServiceTest, ServiceAnswersBecomeOutcomes) {
    struct Case {
        int status;
        Outcome outcome;
    };
    const Case cases[] = {{200, Outcome::accepted}, {400, Outcome::badRequest}, {404, Outcome::notFound},
                          {403, Outcome::failed},   {500, Outcome::failed},     {401, Outcome::failed}};
    for (const auto& c : cases) {
        service.http().script("PATCH", service.v1("meetings/{id}"),
                              c.status == 200 ? HttpResponse::data({{"id", "r"}})
                                              : HttpResponse::error(c.status, "e", "refused"),
                              -1);
        EXPECT_EQ(wait(adapter.updateMeetingTitle("r", "T")), c.outcome) << c.status;
        EXPECT_EQ(wait(adapter.patchCallApp("r", "zoom_app")), c.outcome) << c.status;
        service.http().clearScripts();
    }
    EXPECT_EQ(wait(adapter.patchCallApp("r", "zoom")), Outcome::failed);  // never sent
}

TEST_F(ClientMeetingServiceTest, MeetingTimesAreSentWithALowerCaseClientId) {
    const QUuid id = QUuid::createUuid();
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);
    EXPECT_EQ(wait(adapter.reportMeetingTimes(id, start, start.addSecs(60))), Outcome::accepted);
    const auto& sent = service.state["device_times"];
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0]["client_id"].get<std::string>()), id.toString(QUuid::WithoutBraces).toLower());
}

TEST_F(ClientMeetingServiceTest, DeleteMapsNotFoundAndOfflineAndThrowsRefusals) {
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(404, "not_found", "gone"));
    EXPECT_EQ(wait(adapter.deleteMeeting("r")), store::MeetingService::DeleteOutcome::notFound);
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(403, "forbidden", "no"));
    EXPECT_THROW(wait(adapter.deleteMeeting("r")), api::APIError);
}

TEST(ClientMeetingServiceErrors, ClientFailuresKeepTheirKindStatusAndDescription) {
    using Kind = store::ServiceError::Kind;
    struct Case {
        api::APIError error;
        Kind kind;
        int status;
    };
    const Case cases[] = {{api::APIError::server(409, QString("Exists")), Kind::server, 409},
                          {api::APIError::server(500), Kind::server, 500},
                          {api::APIError::notFound(), Kind::notFound, 0},
                          {api::APIError::network("offline"), Kind::network, 0},
                          {api::APIError::forbidden(), Kind::forbidden, 0},
                          {api::APIError::unauthorized(), Kind::unauthorized, 0},
                          {api::APIError::signInExpired(), Kind::unauthorized, 0}};
    for (const auto& c : cases) {
        const auto e = store::service::ClientMeetingService::serviceError(c.error);
        EXPECT_EQ(e.kind(), c.kind) << c.error.what();
        EXPECT_EQ(e.status(), c.status) << c.error.what();
        EXPECT_EQ(e.localizedDescription(), c.error.localizedDescription());
    }
    EXPECT_TRUE(store::service::ClientMeetingService::serviceError(api::APIError::server(409)).refusesCreation());
    EXPECT_FALSE(store::service::ClientMeetingService::serviceError(api::APIError::server(409)).afterCreation().refusesCreation());
}

// The library over the real client and the fake service.
class MeetingSyncOverClientTest : public api::testing::ClientTest {
protected:
    test::TempDir temp;
    test::FakeClock clock;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::shared_ptr<api::VeltoClient> shared{client.get(), [](api::VeltoClient*) {}};
    std::unique_ptr<store::MeetingLibrary> library;

    void SetUp() override {
        signIn();
        library = std::make_unique<store::MeetingLibrary>(db, std::make_shared<store::service::ClientMeetingService>(shared),
                                                          &preferences);
        library->setClock(&clock);
        library->setOwnerId(QString("u"));
        library->setSyncEnabled(true);
    }
    static QDateTime at(const char* text) { return *dates::parseDatabaseDate(text); }
    // A completed meeting of the owner with one line, ending at 10:00.
    StoredMeeting finished(const char* title, const char* transcriber, std::optional<QString> remoteId = std::nullopt,
                           const char* mode = "cloud", std::vector<QString> folders = {}) {
        StoredMeeting m;
        m.id = ids::newUuid();
        m.title = QString::fromUtf8(title);
        m.startedAt = at("2025-03-04 09:00:00.000");
        m.endedAt = at("2025-03-04 10:00:00.000");
        m.transcriberId = transcriber;
        m.folderIds = std::move(folders);
        library->insertMeeting(m);
        TranscriptSegment s;
        s.id = ids::newUuid();
        s.start = 1;
        s.end = 2;
        s.text = "Hello there";
        db->queue().write([&](store::Database& d) {
            d.execute("UPDATE meetings SET completed_at = started_at, mode = ?, remote_id = ? WHERE id = ?", QString(mode),
                      remoteId, ids::upper(m.id));
            store::records::upsert(d, store::segmentRecord(s, ids::upper(m.id)));
        });
        return m;
    }
    std::string column(const StoredMeeting& m, const char* name) {
        return db->queue().read([&](store::Database& d) {
            auto value = d.fetchOne<std::optional<QString>>(std::string("SELECT ") + name + " FROM meetings WHERE id = ?",
                                                            ids::upper(m.id));
            return value && *value ? value->value().toStdString() : std::string("NULL");
        });
    }
    void run(QCoro::Task<> task) { wait(std::move(task)); }
    int requests(const QByteArray& method, const char* relative) { return service.http().count(method, service.v1(relative)); }
};

TEST_F(MeetingSyncOverClientTest, ANewMeetingIsCreatedSyncedAndFiledIntoEachFolderInOrder) {
    const auto m = finished("Untitled meeting", "apple-speechtranscriber", std::nullopt, "cloud", {"f2", "f1"});
    service.http().script("PUT", service.v1("folders/f1/meetings/{id}"), HttpResponse::error(500, "e", "down"));
    run(library->uploadMeeting(m.id));

    const auto create = lastTo("POST", "meetings").json();
    EXPECT_FALSE(create.contains("title"));
    EXPECT_EQ(create["manifest"]["processing_mode"], "private_hybrid");
    EXPECT_EQ(create["manifest"]["transcriber_is_local"], true);
    EXPECT_EQ(create["manifest"]["channels"], nlohmann::json({"microphone", "system"}));
    EXPECT_EQ(create["source"], "desktop_macos");
    EXPECT_EQ(create["client_id"], ids::lower(m.id).toStdString());
    EXPECT_EQ(column(m, "remote_id"), "mtg_1");
    EXPECT_EQ(column(m, "sync_error"), "NULL");
    EXPECT_EQ(service.state["meetings"]["mtg_1"]["segments"]["segments"][0]["text"], "Hello there");

    // Both folders are asked for, in the order of their identifiers; the first one failed.
    const auto filings = service.http().requests("PUT", service.v1("folders/{folder}/meetings/{id}"));
    ASSERT_EQ(filings.size(), 2);
    EXPECT_EQ(filings[0].path, service.v1("folders/f1/meetings/mtg_1"));
    EXPECT_EQ(filings[1].path, service.v1("folders/f2/meetings/mtg_1"));
    EXPECT_EQ(service.state["filings"], nlohmann::json::parse(R"([{"folder":"f2","meeting":"mtg_1"}])"));
}

TEST_F(MeetingSyncOverClientTest, ACloudTranscriptAndARealTitleAreSentAsTheyAre) {
    const auto m = finished("Budget review", "deepgram-nova-3");
    run(library->uploadMeeting(m.id));
    const auto create = lastTo("POST", "meetings").json();
    EXPECT_EQ(create["title"], "Budget review");
    EXPECT_EQ(create["manifest"]["processing_mode"], "cloud_enhanced");
}

TEST_F(MeetingSyncOverClientTest, AConflictRefusesACreationForGoodButOnlyMarksAFailedSync) {
    const auto created = finished("New", "whisper");
    service.http().script("POST", service.v1("meetings"), HttpResponse::error(409, "conflict", "Meeting already exists"));
    run(library->uploadMeeting(created.id));
    EXPECT_EQ(column(created, "sync_error"), "Meeting already exists");
    EXPECT_NE(column(created, "sync_refused_at"), "NULL");
    EXPECT_EQ(column(created, "remote_id"), "NULL");
    run(library->uploadPendingMeetings());
    EXPECT_EQ(requests("POST", "meetings"), 1);

    // A conflict over the transcript of a copy just made only marks the meeting; the next attempt
    // finds the copy again under the same client id.
    const auto fresh = finished("Fresh", "whisper");
    service.http().script("POST", service.v1("meetings/{id}/segments"), HttpResponse::error(409, "conflict", "Busy"));
    run(library->uploadMeeting(fresh.id));
    EXPECT_EQ(column(fresh, "sync_error"), "Busy");
    EXPECT_EQ(column(fresh, "sync_refused_at"), "NULL");
    EXPECT_EQ(column(fresh, "remote_id"), "NULL");
    run(library->uploadMeeting(fresh.id));
    EXPECT_EQ(column(fresh, "sync_error"), "NULL");
    EXPECT_EQ(column(fresh, "remote_id"), "mtg_1");
    EXPECT_EQ(service.state["meetings"].size(), 1u);
    service.http().clearRequests();

    service.state["meetings"]["mtg_9"] = {{"create", nlohmann::json::object()}};
    const auto synced = finished("Existing", "whisper", QString("mtg_9"));
    service.http().script("POST", service.v1("meetings/{id}/segments"), HttpResponse::error(409, "conflict", "Busy"));
    run(library->uploadMeeting(synced.id));
    EXPECT_EQ(column(synced, "sync_error"), "Busy");
    EXPECT_EQ(column(synced, "sync_refused_at"), "NULL");
    // Tried again by the next pass, which succeeds.
    run(library->uploadPendingMeetings());
    EXPECT_EQ(column(synced, "sync_error"), "NULL");
    EXPECT_EQ(requests("POST", "meetings/{id}/segments"), 2);
}

TEST_F(MeetingSyncOverClientTest, LocalMeetingsWithACopyAreSettledByWhenTheServiceMadeIt) {
    service.state["workspace_meetings"] = nlohmann::json::parse(R"([
        {"id": "r-early", "title": "a", "created_at": "2025-03-04T09:59:49.000Z"},
        {"id": "r-edge", "title": "b", "created_at": "2025-03-04T09:59:50.000Z"}])");
    const auto early = finished("early", "whisper", QString("r-early"), "local");
    const auto edge = finished("edge", "whisper", QString("r-edge"), "local");
    const auto gone = finished("gone", "whisper", QString("r-gone"), "local");
    run(library->syncLocalMeetingEnds());

    EXPECT_EQ(column(early, "mode"), "cloud");  // 11 s before the end
    EXPECT_EQ(column(early, "remote_id"), "r-early");
    EXPECT_EQ(column(edge, "mode"), "local");  // exactly 10 s: the copy is deleted
    EXPECT_EQ(column(edge, "remote_id"), "NULL");
    EXPECT_EQ(column(gone, "remote_id"), "NULL");  // unknown to the service: forgotten, not deleted
    const auto deletes = service.http().requests("DELETE", service.v1("meetings/{id}"));
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].path, service.v1("meetings/r-edge"));
    EXPECT_EQ(requests("GET", "meetings/{id}"), 3);
}

TEST_F(MeetingSyncOverClientTest, DeletionOverTheClient) {
    const auto unknown = finished("unknown", "whisper", QString("r404"));
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(404, "not_found", "gone"));
    run(library->deleteMeeting(unknown.id));
    EXPECT_EQ(column(unknown, "id"), "NULL");

    const auto refused = finished("refused", "whisper", QString("r403"));
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(403, "forbidden", "Not yours"));
    EXPECT_EQ(failure<api::APIError>(library->deleteMeeting(refused.id)).kind(), api::APIError::Kind::forbidden);
    EXPECT_EQ(column(refused, "remote_id"), "r403");

    const auto offline = finished("offline", "whisper", QString("r-off"));
    // Every attempt is dropped (the transport may try a dropped request again by itself).
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::dropped(), -1);
    EXPECT_EQ(failure<store::DeleteError>(library->deleteMeeting(offline.id)).kind(), store::DeleteError::Kind::offline);
    EXPECT_EQ(column(offline, "remote_id"), "r-off");
    service.http().clearScripts();

    const auto deleted = finished("deleted", "whisper", QString("r-ok"));
    run(library->deleteMeeting(deleted.id));
    EXPECT_EQ(column(deleted, "id"), "NULL");
    EXPECT_EQ(service.state["deleted_meetings"], nlohmann::json({"r-ok"}));
}

}  // namespace
